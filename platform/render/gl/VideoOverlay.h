#pragma once
// Shows the frames of the full-screen video player (VideoPlayer::FullScreen(), the splash)
// over the whole screen, keeping the picture's aspect: the screen is cleared to black and the
// picture fills the largest centred rect of its shape (bars above and below, or at the sides).
//
// The picture lives in one GL texture, uploaded again only when the player's frame index
// changes (or another player, or another picture size, comes up), so a held frame costs
// nothing but its draw. Needs the GL context current for its whole life.
#include <cstdint>

#include "platform/ui/Rect.h"

namespace platform {

class UiPainter;
class VideoPlayer;

class VideoOverlay {
public:
    VideoOverlay() = default;
    ~VideoOverlay();
    VideoOverlay(const VideoOverlay&) = delete;
    VideoOverlay& operator=(const VideoOverlay&) = delete;

    // Draws the full-screen player's frame into a width x height screen through the painter
    // (between its Begin and End). False, drawing nothing, when no player is full-screen.
    bool Draw(UiPainter& painter, int width, int height);

    // How many times a picture has been sent to the GPU.
    std::int64_t Uploads() const { return _uploads; }

    // The centred rect of a frameWidth x frameHeight picture scaled to fit the screen.
    static Rect FitRect(int frameWidth, int frameHeight, int screenWidth, int screenHeight);

private:
    bool Upload(const VideoPlayer& player);

    unsigned _texture = 0;
    const VideoPlayer* _player = nullptr;  // whose frame the texture holds (compared only)
    std::int64_t _index = -1;
    int _textureWidth = 0, _textureHeight = 0;
    std::int64_t _uploads = 0;
};

}  // namespace platform
