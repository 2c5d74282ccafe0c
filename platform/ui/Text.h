#pragma once
// A UI text: the string, its font size in canvas units, colour and where it sits in its
// rect. Laying out glyphs is the renderer's work.
#include <string>

#include "platform/assets/EnumNames.h"
#include "platform/ui/Graphic.h"

namespace platform {

template <class T>
class Fields;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    static void Reflect(Fields<Text>& f);

    std::string text;
    int fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // A font resource path; empty for the renderer's default font.
    std::string font;
};

// Names in files.
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::pair<TextAlignment, const char*> values[] = {
        {TextAlignment::UpperLeft, "UpperLeft"},       {TextAlignment::UpperCenter, "UpperCenter"},
        {TextAlignment::UpperRight, "UpperRight"},     {TextAlignment::MiddleLeft, "MiddleLeft"},
        {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
        {TextAlignment::LowerLeft, "LowerLeft"},       {TextAlignment::LowerCenter, "LowerCenter"},
        {TextAlignment::LowerRight, "LowerRight"}};
};

}  // namespace platform
