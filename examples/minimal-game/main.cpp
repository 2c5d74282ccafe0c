// minimal-game: the smallest program that uses all three grower libraries.
//
//   minimal-game [data-folder]
//
// Prints what it did and exits 0; exits 1 when a step fails. The order of the calls below
// is the order the libraries need (docs/using-the-libraries.md in the grower tree).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/IAppsflyerWrapper.h"
#include "analytics/IFacebookWrapper.h"
#include "analytics/IGameAnalyticsWrapper.h"
#include "analytics/ITenjinWrapper.h"
#include "lite/utils/SaveSystemJson.h"
#include "native/ScreenManager.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/java/desktop/DesktopJavaClasses.h"

namespace {

// A component of this game, set up from its scene file.
class Greeter final : public platform::Component {
public:
    static void Reflect(platform::Fields<Greeter>& f) { f.Field("_message", &Greeter::_message); }
    static inline int greeted = 0;

private:
    void OnCreate() override {
        std::printf("scene: %s\n", _message.c_str());
        ++greeted;
    }
    std::string _message;
};

// This game's analytics service: prints what the GameAnalytics provider sends it.
class PrintingGameAnalytics final : public Ombrevale::Analytics::IGameAnalyticsWrapper {
public:
    void Initialize(const std::string& customUserId) override { std::printf("analytics: started\n"); }
    void SendProgressEvent(Ombrevale::Analytics::GAProgression, const std::string& progress,
                           std::optional<std::int32_t>) override {
        std::printf("analytics: progress %s\n", progress.c_str());
    }
    void SendDesignEvent(const std::optional<std::string>& eventName, std::optional<float>) override {
        std::printf("analytics: sent %s\n", eventName.value_or("(none)").c_str());
        ++sent;
    }
    int sent = 0;
};
// The services this game does not use.
struct NoFacebook final : Ombrevale::Analytics::IFacebookWrapper {
    void Initialize() override {}
};
struct NoTenjin final : Ombrevale::Analytics::ITenjinWrapper {
    void Initialize(bool) override {}
};
struct NoAppsflyer final : Ombrevale::Analytics::IAppsflyerWrapper {
    void Initialize(const std::string&) override {}
};

}  // namespace

GROWER_REGISTER_TYPE_AS(Greeter, "Greeter");

int main(int argc, char** argv) {
    using namespace Ombrevale;

    // 1. Identity first: the data folder's name and the content folder.
    platform::Application::SetApplicationName("minimal-game");
    if (argc > 1) platform::Application::SetPersistentDataPath(argv[1]);
    platform::Application::SetAssetsPath(MINIMAL_GAME_CONTENT);

    // 2. One engine, alive for the whole run; then the device classes, then the content.
    platform::Engine engine;
    platform::java::RegisterDesktopJavaClasses(false);
    if (!platform::ProjectSettings::Load(platform::Application::AssetsPath() + "/ProjectSettings.json"))
        return 1;

    // 3. A scene from this game's own JSON: loaded at the end of the first frame.
    engine.Scenes().LoadScene(0);
    engine.Tick(1.0f / 60.0f);
    if (Greeter::greeted != 1) return 1;

    // 4. The save store, with its HMAC-MD5 hash file beside it.
    Lite::Utils::SaveSystemJson save("Progress", true);
    bool valid = false;
    save.InitSaveData(valid);
    const int runs = save.GetValue<int>("runs", 0) + 1;
    save.SetValue("runs", runs, Lite::Utils::SaveMode::Force);
    const bool hashed = std::filesystem::exists(save.Path() + "_hash");
    std::printf("save: run %d in %s (hash file %s, last load valid %s)\n", runs, save.Path().c_str(),
                hashed ? "written" : "missing", valid ? "yes" : "no");
    if (!hashed) return 1;

    // 5. Analytics: an event reported before initialisation waits in the queue.
    auto gameAnalytics = std::make_shared<PrintingGameAnalytics>();
    Analytics::AnalyticsManager analytics(Analytics::AnalyticsSettings::Instance(), gameAnalytics,
                                          std::make_shared<NoFacebook>(), std::make_shared<NoTenjin>(),
                                          std::make_shared<NoAppsflyer>());
    analytics.OnCustomEvent("minimal_game_started");
    std::printf("analytics: %zu event(s) queued\n", Analytics::AnalyticsManager::QueuedEventCount());
    analytics.Initialize(true, "minimal-game-user");
    if (gameAnalytics->sent != 1) return 1;

    // 6. The device bridge, answered on the desktop by the engine's screen.
    Native::ScreenManager screen;
    std::printf("screen: %d x %d\n", screen.GetScreenWidth(), screen.GetScreenHeight());
    return 0;
}
