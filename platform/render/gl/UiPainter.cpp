/*
 * Gathers rectangles, glyphs and gradients as coloured, textured triangles in one vertex list and
 * draws the list whenever the texture changes or the frame ends. Shapes pass through UseTexture,
 * which flushes what was queued under the previous texture, so overlapping shapes land in the
 * order they were asked for. Begin must come first: it empties the list, stores the screen size
 * and sets the blend state. End flushes the rest and turns blending off, but leaves depth testing
 * and face culling disabled for whoever draws next.
 */
#include "platform/render/gl/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/gl/GlShader.h"

namespace platform {
namespace {

// Maps pixels to clip space: on an 800 pixel wide screen x = 600 gives 600 / 800 * 2 - 1 = 0.5. Y
// needs no flip, since both spaces point up.
const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sampler uniform is not set from this class, so it keeps GL's initial value 0, the texture
// unit that Flush activates.
const char* FragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

UiPainter::UiPainter() {
    _program = GlShader::Build("UI", VertexSource, FragmentSource);
    // Leaving here keeps the GL names at 0, which the destructor skips; Flush then discards
    // whatever is queued.
    if (_program == 0) return;
    _screenLoc = glGetUniformLocation(_program, "uScreen");
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so _vbo has to be bound before the
    // attribute pointers are set.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    // A single white texel lets untextured shapes share the textured shader: white times the
    // vertex colour is that colour.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _vertices.reserve(6 * 1024);
}

UiPainter::~UiPainter() {
    if (_white != 0) glDeleteTextures(1, &_white);
    if (_vbo != 0) glDeleteBuffers(1, &_vbo);
    if (_vao != 0) glDeleteVertexArrays(1, &_vao);
    if (_program != 0) glDeleteProgram(_program);
}

void UiPainter::Begin(int width, int height) {
    // At least 1 in each direction, because the vertex shader divides by the screen size.
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _vertices.clear();
    _texture = _white;
    _drawCalls = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that an opaque target stays opaque: alpha 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiPainter::UseTexture(unsigned texture) {
    if (texture == _texture) return;
    // Must run before _texture changes, since Flush binds _texture for the vertices already
    // queued.
    Flush();
    _texture = texture;
}

void UiPainter::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     const Color& c) {
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
        d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    _vertices.insert(_vertices.end(), {a, b, d, a, d, e});
}

void UiPainter::Fill(const Rect& r, const Color& c) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    UseTexture(_white);
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, c);
}

void UiPainter::Picture(const Rect& r, unsigned texture, bool topRowFirst) {
    if (r.width <= 0 || r.height <= 0 || texture == 0) return;
    UseTexture(texture);
    // V = 0 is the first row uploaded. With topRowFirst the bottom edge takes v = 1 and the top
    // edge v = 0, so that row ends up on top.
    const float bottom = topRowFirst ? 1.0f : 0.0f;
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, bottom, 1, 1.0f - bottom, {1, 1, 1, 1});
}

void UiPainter::DrawText(std::string_view text, const Rect& r, float pixelSize, TextAlignment alignment,
                         const Color& c) {
    // Written as a negated >= so that a NaN size is refused too.
    if (text.empty() || c.a <= 0 || !(pixelSize >= 1.0f)) return;
    const FontAtlas::Face* face = _font.Get(static_cast<int>(std::lround(pixelSize)));
    if (face == nullptr) return;
    UseTexture(face->texture);

    int lines = 1;
    for (char ch : text) lines += ch == '\n' ? 1 : 0;
    const float lineHeight = face->LineHeight();
    // The gap between lines counts between baselines but not after the last one: ascent 15,
    // descent -5, line height 22 and three lines give 20 + 44 = 64.
    const float blockHeight = face->ascent - face->descent + lineHeight * static_cast<float>(lines - 1);
    // Relies on the enumerators running row by row, three to a row: value 5 is row 1, column 2,
    // the middle right.
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    float top = r.y + r.height;                          // y of the block's top
    if (row == 1) top = r.y + (r.height + blockHeight) * 0.5f;
    if (row == 2) top = r.y + blockHeight;
    const float atlas = static_cast<float>(face->atlasSize);

    float baseline = std::round(top - face->ascent);
    std::size_t start = 0;
    // The <= lets an empty last line through: for "a\n" start becomes 2, equal to the size, and
    // the loop ends once it reaches 3.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = face->Measure(line);
        float pen = r.x;
        if (column == 1) pen = r.x + (r.width - width) * 0.5f;
        if (column == 2) pen = r.x + r.width - width;
        pen = std::round(pen);
        for (std::size_t i = 0; i < line.size();) {
            // NextCodepoint moves i past the bytes it read; the loop has no step of its own.
            const FontAtlas::Glyph& g = face->Find(FontAtlas::NextCodepoint(line, i));
            // Glyphs without width in the atlas, as a space may be, just move the pen. The
            // vertical offsets grow downwards, hence the subtraction from the baseline.
            if (g.x1 > g.x0)
                Quad(pen + g.xoff, baseline - g.yoff2, pen + g.xoff2, baseline - g.yoff, g.x0 / atlas,
                     g.y1 / atlas, g.x1 / atlas, g.y0 / atlas, c);
            pen += g.advance;
        }
        baseline -= lineHeight;
        start = end + 1;
    }
}

void UiPainter::Crosshair(Vector2 p, float arm, float thick) {
    const float gap = arm * 0.45f, half = thick * 0.5f, o = std::max(1.0f, thick * 0.5f);
    const Color dark{0.05f, 0.05f, 0.08f, 0.75f}, light{1, 1, 1, 0.95f};
    // The dark pass is grown by e on every side and drawn first, so the light pass covers its
    // middle and leaves a rim at least one pixel wide.
    for (int pass = 0; pass < 2; ++pass) {
        const float e = pass == 0 ? o : 0.0f;
        const Color& c = pass == 0 ? dark : light;
        Fill(Rect::MinMax({p.x - gap - arm - e, p.y - half - e}, {p.x - gap + e, p.y + half + e}), c);
        Fill(Rect::MinMax({p.x + gap - e, p.y - half - e}, {p.x + gap + arm + e, p.y + half + e}), c);
        Fill(Rect::MinMax({p.x - half - e, p.y - gap - arm - e}, {p.x + half + e, p.y - gap + e}), c);
        Fill(Rect::MinMax({p.x - half - e, p.y + gap - e}, {p.x + half + e, p.y + gap + arm + e}), c);
        Fill(Rect::MinMax({p.x - half - e, p.y - half - e}, {p.x + half + e, p.y + half + e}), c);
    }
}

// Does not choose a texture: the caller must have selected the white one.
void UiPainter::Corners(const Vector2 (&p)[4], const Color (&c)[4]) {
    auto v = [&](int i) { return Vertex{p[i].x, p[i].y, 0.5f, 0.5f, c[i].r, c[i].g, c[i].b, c[i].a}; };
    _vertices.insert(_vertices.end(), {v(0), v(1), v(2), v(0), v(2), v(3)});
}

void UiPainter::Vignette(const Color& c, float depth) {
    if (c.a <= 0.0f || depth <= 0.0f) return;
    UseTexture(_white);
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    // Capped at half the shorter side so the inner edges cannot cross: on 800 x 600 a depth of 400
    // becomes 300.
    const float d = std::min(depth, std::min(w, h) * 0.5f);
    // The clear colour keeps the same red, green and blue, so only alpha changes across the fade.
    const Color edge = c, clear{c.r, c.g, c.b, 0.0f};
    // Four trapezoids, outer edge opaque, inner edge clear; they meet on the diagonals.
    const Vector2 o[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const Vector2 i[4] = {{d, d}, {w - d, d}, {w - d, h - d}, {d, h - d}};
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        Corners({o[k], o[n], i[n], i[k]}, {edge, edge, clear, clear});
    }
}

void UiPainter::Flush() {
    if (_vertices.empty() || _program == 0) {
        _vertices.clear();
        return;
    }
    glUseProgram(_program);
    glUniform2f(_screenLoc, static_cast<float>(_width), static_cast<float>(_height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    glBindVertexArray(0);
    _vertices.clear();
}

void UiPainter::End() {
    Flush();
    glDisable(GL_BLEND);
}

}  // namespace platform
