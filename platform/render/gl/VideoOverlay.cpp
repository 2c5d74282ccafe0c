/*
 * Copies the full-screen player's current frame into a texture when it differs from the one held,
 * then queues a black backdrop and the fitted picture on the painter. Upload remembers player,
 * frame index and size to recognise a repeated frame; Draw forgets the player and index once none
 * is full-screen.
 */
#include "platform/render/gl/VideoOverlay.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/gl/UiPainter.h"
#include "platform/video/VideoPlayer.h"

namespace platform {

VideoOverlay::~VideoOverlay() {
    if (_texture != 0) glDeleteTextures(1, &_texture);
}

Rect VideoOverlay::FitRect(int frameWidth, int frameHeight, int screenWidth, int screenHeight) {
    const float sw = static_cast<float>(std::max(screenWidth, 0)),
                sh = static_cast<float>(std::max(screenHeight, 0));
    if (frameWidth <= 0 || frameHeight <= 0) return {0.0f, 0.0f, sw, sh};
    // The smaller ratio lets both sides fit: a 200 x 100 frame on 800 x 600 takes min(4, 6) = 4,
    // giving 800 x 400 with 100 pixels free above and below.
    const float scale = std::min(sw / static_cast<float>(frameWidth), sh / static_cast<float>(frameHeight));
    const float w = static_cast<float>(frameWidth) * scale, h = static_cast<float>(frameHeight) * scale;
    return {(sw - w) * 0.5f, (sh - h) * 0.5f, w, h};
}

bool VideoOverlay::Upload(const VideoPlayer& player) {
    const VideoFrame& f = player.Frame();
    if (&player == _player && f.index == _index && f.width == _textureWidth && f.height == _textureHeight)
        return true;
    // Widened before multiplying so the product is not computed in int. GL reads this many bytes
    // from the frame, so a shorter buffer is refused.
    const std::size_t bytes = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4;
    if (f.width <= 0 || f.height <= 0 || f.rgba.size() < bytes) return false;

    if (_texture == 0) {
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is allocated anew when the size changes; otherwise the existing texture is
    // overwritten in place.
    if (f.width != _textureWidth || f.height != _textureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, f.width, f.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     f.rgba.data());
        _textureWidth = f.width;
        _textureHeight = f.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    }
    // Back to GL's default, which other uploads may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    _player = &player;
    _index = f.index;
    ++_uploads;
    return true;
}

bool VideoOverlay::Draw(UiPainter& painter, int width, int height) {
    const VideoPlayer* player = VideoPlayer::FullScreen();
    if (player == nullptr) {
        // A later player may sit at the same address with the same frame index.
        _player = nullptr;
        _index = -1;
        return false;
    }
    // Comes before the black fill, so a frame that cannot be uploaded leaves the screen as it was.
    if (!Upload(*player)) return false;
    painter.Fill({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)},
                 {0.0f, 0.0f, 0.0f, 1.0f});
    const VideoFrame& f = player->Frame();
    // Rows come top first, so the texture's first row goes to the rect's top edge.
    painter.Picture(FitRect(f.width, f.height, width, height), _texture, true);
    return true;
}

}  // namespace platform
