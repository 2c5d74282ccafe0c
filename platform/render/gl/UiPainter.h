#pragma once
// Draws the 2D layer in screen pixels (bottom-left origin, y up): plain and filled
// rectangles, texts, pictures and the crosshair, batched into as few draw calls as the textures allow.
// Needs a current GL context; buffers are reused from frame to frame.
#include <string_view>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace platform {

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool Ready() const { return _program != 0; }

    void Begin(int width, int height);
    void Fill(const Rect& r, const Color& c);
    // A text laid out in the rect (lines split at '\n') at this pixel size.
    void DrawText(std::string_view text, const Rect& r, float pixelSize, TextAlignment alignment,
                  const Color& c);
    // A texture stretched over the rect, untinted; topRowFirst: the texture's first row is
    // the picture's top (as decoded images store it).
    void Picture(const Rect& r, unsigned texture, bool topRowFirst);
    // A plus sign with a gap at this point, white with a dark outline.
    void Crosshair(Vector2 centre, float armLength, float thickness);
    // A frame of colour c at the screen's edges fading to nothing over `depth` pixels inward.
    void Vignette(const Color& c, float depth);
    void End();
    // Draw calls made since Begin().
    int DrawCalls() const { return _drawCalls; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
    // An untextured quad given corner by corner (counter-clockwise) with a colour each.
    void Corners(const Vector2 (&p)[4], const Color (&c)[4]);
    void UseTexture(unsigned texture);
    void Flush();

    unsigned _program = 0, _vao = 0, _vbo = 0, _white = 0;
    int _screenLoc = -1;
    unsigned _texture = 0;
    int _width = 1, _height = 1;
    int _drawCalls = 0;
    std::vector<Vertex> _vertices;
    FontAtlas _font;
};

}  // namespace platform
