/*
 * Opens a hidden window, creates a renderer after it, and draws frames at one fixed size that can
 * be read back or saved. Render has to run before Capture or SavePng, since both read the frame
 * that was drawn last.
 */
#include "platform/render/gl/OffscreenView.h"

#include "platform/core/Screen.h"

namespace platform {

std::unique_ptr<OffscreenView> OffscreenView::Open(int width, int height) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.visible = false;
    settings.resizable = false;
    settings.vsync = false;
    auto window = GlWindow::Open(settings);
    if (!window) return nullptr;
    auto renderer = GlRenderer::Create();
    if (!renderer) return nullptr;
    std::unique_ptr<OffscreenView> view(new OffscreenView());
    view->_window = std::move(window);
    view->_renderer = std::move(renderer);
    view->_width = width;
    view->_height = height;
    Screen::SetSize(width, height);
    return view;
}

void OffscreenView::Render() {
    _window->PumpEvents(nullptr);
    // Screen holds one size for everyone, so it is set again before each frame in case something
    // changed it since Open.
    Screen::SetSize(_width, _height);
    _renderer->Render(_width, _height);
}

const FrameImage& OffscreenView::Capture() {
    _renderer->ReadFrame(_frame);
    return _frame;
}

bool OffscreenView::SavePng(const std::string& path) { return Capture().WritePng(path); }

}  // namespace platform
