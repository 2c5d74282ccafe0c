/*
 * Owns the SDL window and its GL context and routes SDL events. Open() builds both, and
 * PumpEvents() and WaitEvents() pass each event to Handle(), which offers it to the filter, then
 * acts on it or feeds it to the input system. UpdateSize() is the one place where window and
 * drawable sizes are read and handed on to SdlInput and Screen; opening, resize events and
 * fullscreen switches all go through it.
 */
#include "platform/render/gl/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/render/gl/SdlInput.h"

namespace platform {

std::unique_ptr<GlWindow> GlWindow::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("The window could not be opened: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    const int w = settings.width > 0 ? settings.width : 540;
    const int h = settings.height > 0 ? settings.height : 960;

    // Each failure below simply returns: the unique_ptr then runs the destructor, which copes with
    // a missing window or context.
    std::unique_ptr<GlWindow> window(new GlWindow());
    window->_visible = settings.visible;
    // The engine names no game: an untitled window carries the name the program gave itself.
    const std::string title = settings.title.empty() ? Application::ApplicationName() : settings.title;
    window->_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window->_window == nullptr) {
        Log::Error(std::string("The window could not be opened: ") + SDL_GetError());
        return nullptr;
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (window->_context == nullptr) {
        Log::Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->_window, static_cast<SDL_GLContext>(window->_context));
    // epoxy reports the version as major times ten plus minor, so 3.3 reads as 33; it asks the
    // current context, hence the call to make it current first.
    if (epoxy_gl_version() < 33) {
        Log::Error("No OpenGL 3.3 core context: the driver offers version " +
                   std::to_string(epoxy_gl_version()));
        return nullptr;
    }
    // A hidden window gets interval 0 whatever the settings say, so its swaps do not wait for the
    // display.
    SDL_GL_SetSwapInterval(settings.vsync && settings.visible ? 1 : 0);
    window->UpdateSize();
    return window;
}

GlWindow::~GlWindow() {
    // The context goes before the window it was created for.
    if (_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window != nullptr) SDL_DestroyWindow(_window);
    // The video subsystem (and the GL driver it loaded) stays up for the rest of the process:
    // a window opened later reuses it, and drivers unloaded mid-run hide their own allocations
    // from leak checkers.
}

// Falls back to the window size when SDL reports no drawable size. The scale factor is drawable
// pixels per window unit: 1080 over 540 gives 2. A window width of 0 leaves the previous factor in
// place, which avoids dividing by zero.
void GlWindow::UpdateSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    if (_drawableWidth <= 0 || _drawableHeight <= 0) {
        _drawableWidth = ww;
        _drawableHeight = wh;
    }
    SdlInput::SetSizes(ww, wh, _drawableWidth, _drawableHeight);
    Screen::SetSize(_drawableWidth, _drawableHeight);
    if (ww > 0) Screen::SetScaleFactor(static_cast<float>(_drawableWidth) / static_cast<float>(ww));
}

void GlWindow::Handle(const void* sdlEvent, InputSystem* input) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // A quit event skips the filter, so no overlay can keep the window from closing.
    if (e.type != SDL_QUIT && _filter && _filter(sdlEvent)) return;
    switch (e.type) {
        case SDL_QUIT:
            _closeRequested = true;
            Application::Quit();
            return;
        case SDL_KEYDOWN:
            // Only when no filter took it: the game's controls turn Escape into the pause menu.
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                _closeRequested = true;
                Application::Quit();
            }
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // SDL can send both events for one resize; running UpdateSize() twice does no
                // harm, as it only reads the sizes again.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    _focused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Let go of what was held, so that nothing stays pressed while away.
                    if (_focused && input != nullptr) {
                        if (input->Mouse().LeftButtonPressed()) input->QueueMouseButton(false);
                        if (input->Touchscreen().Pressed())
                            input->QueueTouch(TouchPhase::Ended, input->Touchscreen().Position());
                    }
                    _focused = false;
                    break;
                default:
                    break;
            }
            return;
        default:
            if (input != nullptr) SdlInput::Feed(e, *input);
            return;
    }
}

void GlWindow::PumpEvents(InputSystem* input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(&e, input);
}

void GlWindow::WaitEvents(InputSystem* input, int timeoutMs) {
    SDL_Event e;
    // On a timeout no event is handled here, and the pump below normally finds an empty queue;
    // otherwise it drains what arrived along with the first event.
    if (SDL_WaitEventTimeout(&e, timeoutMs)) Handle(&e, input);
    PumpEvents(input);
}

void GlWindow::SwapBuffers() { SDL_GL_SwapWindow(_window); }

void GlWindow::SetFullscreen(bool fullscreen) {
    // Besides saving work, this keeps a repeated request for fullscreen from overwriting the
    // remembered windowed size with the fullscreen one.
    if (fullscreen == this->Fullscreen()) return;
    if (fullscreen) SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    // Without a window manager nothing gives the window its old size back.
    if (!fullscreen && _windowedWidth > 0) SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    // Updates Screen at once, so callers need not wait for the resize events to be pumped.
    UpdateSize();
}

bool GlWindow::Fullscreen() const {
    // The desktop flag is made of several bits, one of them shared with plain fullscreen, so the
    // whole mask is compared rather than tested for non-zero.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void GlWindow::SetRelativeMouse(bool relative) {
    if (relative == RelativeMouse()) return;
    if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0) {
        Log::Warning(std::string("The pointer could not be captured: ") + SDL_GetError());
        return;
    }
    // Motion from before the switch (and the warp SDL makes for it) is not the player's aim.
    SDL_PumpEvents();
    // Flushing drops only what is already queued, which is why the pump comes first. The read
    // after it resets the movement SDL has accumulated, which the flush leaves untouched.
    SDL_FlushEvent(SDL_MOUSEMOTION);
    SDL_GetRelativeMouseState(nullptr, nullptr);
}

bool GlWindow::RelativeMouse() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

}  // namespace platform
