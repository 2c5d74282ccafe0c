/*
 * Turns a TrueType file into glyph textures and answers how wide a line of text is. The first Get
 * reads the file through Load; each new pixel size is then packed into a square one-channel atlas,
 * uploaded and kept as a Face until the FontAtlas is destroyed. Measure walks a line with
 * NextCodepoint and looks up each character with Find, which relies on the glyph order that Get
 * lays down. Get and the destructor need the GL context current.
 */
#include "platform/render/gl/FontAtlas.h"

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace platform {
namespace {
constexpr std::uint32_t asciiFirst = 32, asciiCount = 95;   // ' ' .. '~'
constexpr std::uint32_t latinFirst = 160, latinCount = 96;  // U+00A0 .. U+00FF
constexpr std::size_t questionMark = '?' - asciiFirst;
}  // namespace

const FontAtlas::Glyph& FontAtlas::Face::Find(std::uint32_t c) const {
    if (c >= asciiFirst && c < asciiFirst + asciiCount) return glyphs[c - asciiFirst];
    // The Latin-1 glyphs follow the 95 ASCII ones: U+00E9 (233) is at 95 + (233 - 160) = 168. Get
    // must pack them in this order.
    if (c >= latinFirst && c < latinFirst + latinCount) return glyphs[asciiCount + (c - latinFirst)];
    return glyphs[questionMark];
}

float FontAtlas::Face::Measure(std::string_view line) const {
    float w = 0;
    // NextCodepoint moves i forward by at least one byte each time, so the loop ends on malformed
    // text too. Kerning is not counted.
    for (std::size_t i = 0; i < line.size();) w += Find(NextCodepoint(line, i)).advance;
    return w;
}

// The caller must ensure i < s.size(). The lead byte tells how many continuation bytes follow, and
// each of those adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 233, which is U+00E9.
std::uint32_t FontAtlas::NextCodepoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t c = 0;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        // i stays on the byte that broke the sequence, so the next call decodes that byte as a
        // character of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return c;
}

FontAtlas::FontAtlas(std::string path) : _path(std::move(path)) {}

FontAtlas::~FontAtlas() {
    for (auto& [size, face] : _faces)
        if (face.texture != 0) glDeleteTextures(1, &face.texture);
}

bool FontAtlas::Load() {
    // Set before anything can fail, so Get neither reads a bad file again nor repeats the error.
    _tried = true;
    std::ifstream in(_path, std::ios::binary);
    if (in) _ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (_ttf.empty() ||
        stbtt_InitFont(&info, _ttf.data(), stbtt_GetFontOffsetForIndex(_ttf.data(), 0)) == 0) {
        Log::Error("The font " + _path + " could not be read; texts are not drawn");
        return false;
    }
    _usable = true;
    return true;
}

const FontAtlas::Face* FontAtlas::Get(int pixelSize) {
    if (!_tried) Load();
    if (!_usable) return nullptr;
    // Clamped before the lookup, so sizes 2 and 4 share one face instead of packing two.
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (auto it = _faces.find(pixelSize); it != _faces.end()) return &it->second;

    stbtt_fontinfo info;
    stbtt_InitFont(&info, _ttf.data(), stbtt_GetFontOffsetForIndex(_ttf.data(), 0));
    stbtt_packedchar packed[asciiCount + latinCount];
    std::vector<unsigned char> pixels;
    int atlas = 256;
    // Tries 256, 512 and so on up to 4096 until both ranges fit. Each try starts from a blank
    // bitmap and a new pack context, as a failed one may have placed some glyphs already.
    for (;; atlas *= 2) {
        pixels.assign(static_cast<std::size_t>(atlas) * static_cast<std::size_t>(atlas), 0);
        stbtt_pack_context pc;
        if (stbtt_PackBegin(&pc, pixels.data(), atlas, atlas, 0, 1, nullptr) == 0) return nullptr;
        stbtt_PackSetOversampling(&pc, 1, 1);
        stbtt_pack_range ranges[2] = {};
        const int counts[2] = {static_cast<int>(asciiCount), static_cast<int>(latinCount)};
        const int firsts[2] = {static_cast<int>(asciiFirst), static_cast<int>(latinFirst)};
        for (int k = 0; k < 2; ++k) {
            ranges[k].font_size = static_cast<float>(pixelSize);
            ranges[k].first_unicode_codepoint_in_range = firsts[k];
            ranges[k].num_chars = counts[k];
            ranges[k].chardata_for_range = packed + (k == 0 ? 0 : asciiCount);
        }
        const int ok = stbtt_PackFontRanges(&pc, _ttf.data(), 0, ranges, 2);
        stbtt_PackEnd(&pc);
        if (ok != 0) break;
        if (atlas >= 4096) {
            Log::Error("The font " + _path + " does not fit an atlas at " + std::to_string(pixelSize) +
                       " pixels");
            return nullptr;
        }
    }

    Face face;
    face.atlasSize = atlas;
    face.pixelSize = pixelSize;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Converts font units to pixels so that ascent minus descent comes to pixelSize.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    face.ascent = static_cast<float>(ascent) * scale;
    face.descent = static_cast<float>(descent) * scale;
    face.lineGap = static_cast<float>(gap) * scale;
    face.glyphs.reserve(asciiCount + latinCount);
    for (const stbtt_packedchar& p : packed)
        face.glyphs.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});

    glGenTextures(1, &face.texture);
    glBindTexture(GL_TEXTURE_2D, face.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas, atlas, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled as white with the coverage as alpha, like the UI's plain white texture.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Map nodes do not move when others are added, so the pointers handed out earlier stay valid.
    return &_faces.emplace(pixelSize, std::move(face)).first->second;
}

}  // namespace platform
