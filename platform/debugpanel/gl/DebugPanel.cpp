/*
 * Draws the options panel with Dear ImGui over an SDL window's OpenGL frame and decides which
 * input events the game may still see. Create starts the ImGui context and its two backends,
 * ProcessEvent takes events between frames, and Draw builds and renders one frame. They share the
 * open flag and the corner button's rect: Draw records where the button landed and ProcessEvent
 * tests later presses against it. BuildPanel reads the option registry afresh each frame and runs
 * a clicked action only after its window is finished.
 */
#include "platform/debugpanel/gl/DebugPanel.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/debugpanel/OptionRegistry.h"

namespace platform::debugpanel {

std::unique_ptr<DebugPanel> DebugPanel::Create(SDL_Window* window, void* glContext) {
    if (window == nullptr || glContext == nullptr) {
        Log::Error("Options panel: no window to draw in");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. Until `_initialised` is set the
    // destructor does nothing, which is why the failure path below destroys the context itself.
    std::unique_ptr<DebugPanel> panel(new DebugPanel());
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel writes no files
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330")) {
        Log::Error("Options panel: Dear ImGui could not start on this window");
        ImGui::DestroyContext();
        return nullptr;
    }
    panel->_initialised = true;
    return panel;
}

DebugPanel::~DebugPanel() {
    if (!_initialised) return;
    // The backends go first because they keep their data in the ImGui context; the context goes
    // last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugPanel::ProcessEvent(const SDL_Event& event) {
    // The repeat test makes a held F1 toggle once instead of flickering.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F1) {
        Toggle();
        return true;
    }
    // Escape is taken only while the panel is open; otherwise it stays available to the game.
    if (_open && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        _open = false;
        return true;
    }
    // The corner button is clicked here, not by ImGui, which learns where the pointer is
    // only at its next frame (a press right after a jump of the pointer would miss): a press
    // and a release on the button's last drawn rect toggle the panel, and ImGui never sees them.
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        // Set on every left press, so a press elsewhere clears an old one. The visibility test
        // matters because the rect keeps its last values after the button is hidden.
        _pressOnButton = (_buttonShown || _open) &&
                         OnButton(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (_pressOnButton) return true;
    }
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && _pressOnButton) {
        _pressOnButton = false;
        // Releasing off the button cancels the toggle, but the release is still consumed since the
        // game never saw its press.
        if (OnButton(static_cast<float>(event.button.x), static_cast<float>(event.button.y))) Toggle();
        return true;
    }
    // ImGui gets the event before the open test, or the widgets of an open panel would receive no
    // input.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    if (_open) {
        // The game is paused while the panel is open; nothing goes past it.
        switch (event.type) {
            // Window and quit events pass through even while open, so the game still learns of a
            // resize or a close request.
            case SDL_WINDOWEVENT:
            case SDL_QUIT:
                return false;
            default:
                return true;
        }
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // ImGui updates this flag in NewFrame, so it reflects the last frame drawn. Touch
            // events follow the mouse flag.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard && event.key.keysym.sym != SDLK_ESCAPE;
        default:
            return false;
    }
}

void DebugPanel::Draw() {
    // Both backends must start their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The pivot (1, 0) pins the window's top-right corner. In a work area 1280 wide starting at 0,
    // the right edge stays at 1272 whichever label is shown.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - 8.0f, viewport->WorkPos.y + 8.0f),
        ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.35f);
    constexpr ImGuiWindowFlags cornerFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    // An open panel shows the button even when it is switched off, so there is a visible way to
    // close it.
    if (_buttonShown || _open) {
        if (ImGui::Begin("##OptionsButton", nullptr, cornerFlags)) {
            if (ImGui::SmallButton(_open ? "Close" : "Options")) Toggle();
            // The rect covers the whole small window, padding included, so the clickable area is a
            // little larger than the label.
            const ImVec2 pos = ImGui::GetWindowPos();
            const ImVec2 size = ImGui::GetWindowSize();
            _buttonRect[0] = pos.x;
            _buttonRect[1] = pos.y;
            _buttonRect[2] = size.x;
            _buttonRect[3] = size.y;
        }
        // ImGui requires End even when Begin returned false, so it stays outside the if.
        ImGui::End();
    }

    if (_open) BuildPanel();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugPanel::BuildPanel() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 8.0f, viewport->WorkPos.y + 40.0f),
                            ImGuiCond_FirstUseEver);
    // Only a starting size: the user may resize afterwards. A 1280 by 720 work area gives 1264 by
    // 432.
    ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x - 16.0f, viewport->WorkSize.y * 0.6f),
                             ImGuiCond_FirstUseEver);
    std::string clicked;
    // Passing `_open` adds a close box that clears the flag.
    if (ImGui::Begin("Options", &_open, ImGuiWindowFlags_NoSavedSettings)) {
        const OptionRegistry& registry = OptionRegistry::Instance();
        const auto categories = registry.Categories();
        if (categories.empty()) ImGui::TextDisabled("No options registered");
        for (const OptionCategory& category : categories) {
            if (!ImGui::CollapsingHeader(category.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            // Scopes the ids below, so options with the same name in two categories stay separate
            // widgets.
            ImGui::PushID(category.name.c_str());
            for (const OptionInfo* option : category.options) {
                ImGui::PushID(option->name.c_str());
                if (option->kind == OptionKind::Action) {
                    if (ImGui::Button(option->ShownName().c_str())) clicked = option->name;
                } else {
                    ImGui::TextUnformatted(option->ShownName().c_str());
                    ImGui::SameLine();
                    // The "%s" keeps a percent sign in a value from being read as a format.
                    ImGui::TextDisabled("%s", OptionRegistry::ValueText(*option).c_str());
                }
                ImGui::PopID();
            }
            ImGui::PopID();
        }
    }
    ImGui::End();
    // Run after the panel is built: an action may change the registry it was drawn from.
    if (!clicked.empty()) OptionRegistry::Instance().Invoke(clicked);
}

}  // namespace platform::debugpanel

namespace platform::debugpanel {

bool DebugPanel::OnButton(float x, float y) const {
    // The width test rejects the zero rect that stands before the button is first drawn. Right and
    // bottom edges are excluded: x 100 with width 60 accepts 100 up to but not including 160.
    return _buttonRect[2] > 0.0f && x >= _buttonRect[0] && y >= _buttonRect[1] &&
           x < _buttonRect[0] + _buttonRect[2] && y < _buttonRect[1] + _buttonRect[3];
}

}  // namespace platform::debugpanel
