#pragma once
// Rendering without a visible window, for tests and tools: a hidden window's GL context and
// a renderer at a fixed size. Open() sets the engine's Screen to that size and gives nullptr
// (after logging) when no display can be opened, so tests can skip.
//
//   auto view = platform::OffscreenView::Open(270, 480);
//   if (!view) GTEST_SKIP() << "no display";
//   engine.Tick(0.02f);
//   view->Render();
//   const platform::FrameImage& frame = view->Capture();
#include <memory>
#include <string>

#include "platform/render/gl/FrameImage.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"

namespace platform {

class OffscreenView {
public:
    static std::unique_ptr<OffscreenView> Open(int width, int height);

    void Render();
    // The last rendered frame's pixels.
    const FrameImage& Capture();
    // Writes the last frame as a PNG; false after logging on failure.
    bool SavePng(const std::string& path);

    GlRenderer& Renderer() { return *_renderer; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    OffscreenView() = default;
    std::unique_ptr<GlWindow> _window;  // declared first: destroyed after the renderer
    std::unique_ptr<GlRenderer> _renderer;
    FrameImage _frame;
    int _width = 0, _height = 0;
};

}  // namespace platform
