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
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugPanel::ProcessEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        (event.key.keysym.sym == SDLK_F1 || event.key.keysym.sym == SDLK_BACKQUOTE)) {
        Toggle();
        return true;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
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
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - 8.0f, viewport->WorkPos.y + 8.0f),
        ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.35f);
    constexpr ImGuiWindowFlags cornerFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("##OptionsButton", nullptr, cornerFlags)) {
        if (ImGui::SmallButton(_open ? "Close" : "Options")) Toggle();
    }
    ImGui::End();

    if (_open) BuildPanel();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugPanel::BuildPanel() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 8.0f, viewport->WorkPos.y + 40.0f),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x - 16.0f, viewport->WorkSize.y * 0.6f),
                             ImGuiCond_FirstUseEver);
    std::string clicked;
    if (ImGui::Begin("Options", &_open, ImGuiWindowFlags_NoSavedSettings)) {
        const OptionRegistry& registry = OptionRegistry::Instance();
        const auto categories = registry.Categories();
        if (categories.empty()) ImGui::TextDisabled("No options registered");
        for (const OptionCategory& category : categories) {
            if (!ImGui::CollapsingHeader(category.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            ImGui::PushID(category.name.c_str());
            for (const OptionInfo* option : category.options) {
                ImGui::PushID(option->name.c_str());
                if (option->kind == OptionKind::Action) {
                    if (ImGui::Button(option->ShownName().c_str())) clicked = option->name;
                } else {
                    ImGui::TextUnformatted(option->ShownName().c_str());
                    ImGui::SameLine();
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
