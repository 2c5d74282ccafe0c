#pragma once
// A UI image: a sprite (a resource path; empty draws a plain rectangle) tinted by its
// colour. A Filled image shows only a part of its rect, `fillAmount` of it, cut
// horizontally (from the left, or from the right with fillOrigin 1) or vertically (from
// the bottom, or from the top with fillOrigin 1).
//
// The fill amount is shown clamped to 0..1 whatever is stored: fillAmount() reads the
// clamped value, so a bar set below 0 shows empty and one above 1 shows full (a value that
// is not a number shows empty). Files write the stored value as "fillAmount".
#include <string>

#include "platform/assets/EnumNames.h"
#include "platform/ui/Graphic.h"

namespace platform {

template <class T>
class Fields;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image final : public Graphic {
public:
    static void Reflect(Fields<Image>& f);

    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;

    float FillAmount() const;
    void SetFillAmount(float amount) { _fillAmount = amount; }

    // The part of the screen rect that shows: the whole rect for a Simple image.
    Rect FilledScreenRect() const;

private:
    float _fillAmount = 1.0f;
};

// Names in files.
template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> values[] = {{ImageType::Simple, "Simple"},
                                                                   {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                    {FillMethod::Vertical, "Vertical"}};
};

}  // namespace platform
