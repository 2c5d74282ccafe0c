#pragma once
// The screen's size in pixels: the window's, or the headless setting (1080 x 1920, portrait,
// by default). Screen points are measured from the bottom-left corner, y up.
namespace platform {

class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static float Dpi() { return _dpi; }
    // The display's scale factor (1 for a standard-density display).
    static float ScaleFactor() { return _scale; }
    static void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }
    static void SetScaleFactor(float scale) { _scale = scale; }
    static void SetDpi(float dpi) { _dpi = dpi; }

private:
    static inline int _width = 1080;
    static inline int _height = 1920;
    static inline float _scale = 1.0f;
    static inline float _dpi = 160.0f;
};

}  // namespace platform
