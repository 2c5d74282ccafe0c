#pragma once
// A TrueType font rasterised into glyph atlases, one per pixel size, on first use of the
// size (stb_truetype). Covers printable ASCII and Latin-1; other characters show as "?".
//
// The default font is the system's DejaVu Sans Bold. A font that cannot be read is logged
// once and draws nothing. Needs a current GL context for the atlas textures.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FontAtlas {
public:
    static constexpr const char* defaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Glyph {
        unsigned short x0, y0, x1, y1;   // atlas pixels
        float xoff, yoff, xoff2, yoff2;  // quad corners from the pen, y down
        float advance;
    };
    struct Face {
        unsigned texture = 0;
        int atlasSize = 0;
        int pixelSize = 0;
        float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent negative
        std::vector<Glyph> glyphs;
        const Glyph& Find(std::uint32_t codepoint) const;
        float LineHeight() const { return ascent - descent + lineGap; }
        float Measure(std::string_view line) const;
    };

    explicit FontAtlas(std::string path = defaultPath);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The face for a pixel size (clamped to 4..256); nullptr when the font is unusable.
    const Face* Get(int pixelSize);

    // Decodes one UTF-8 character at `i` and advances past it (bad bytes give U+FFFD).
    static std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

private:
    bool Load();
    std::string _path;
    std::vector<unsigned char> _ttf;
    bool _tried = false;
    bool _usable = false;
    std::map<int, Face> _faces;
};

}  // namespace platform
