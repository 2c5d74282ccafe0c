#pragma once
// A player that plays the game through the virtual pointer only, the way a person would.
//
// It looks at the scene as the screen shows it: the live enemies of the "Enemy" pool (projected with the main
// camera), the match state and the views' buttons. While a level waits for its first touch it
// taps and holds; while the level runs it keeps holding (the trigger stays pulled) and drags so
// that the screen centre comes onto the nearest enemy it can see; when the level ends it lets
// go, waits a moment and presses the continue button of the win or lose view (a press and a
// release on the button's screen rect), which reloads the main scene with the next level.
//
// It records one LevelResult per finished level: the level number (levels won before it + 1),
// the template index in the level list (one past the list for its horde level), won or lost, the seconds of
// game time from the first touch to the end, the shots the gun fired and the hits enemies took. After
// `levels` results it stops pressing and Done() becomes true; a level that runs longer than `levelTimeout`
// seconds of game time ends the run with an error in the log, and so does a game whose first
// frame found no playable level ("Autoplay: the game has no playable level; stopping").
//
//   AutoplayBot bot(engine, settings);        // joins the engine's frame hooks
//   while (!bot.Done()) engine.Tick(1 / 60.f);
//
// The bot queues its input after each frame (the engine's end-of-frame hook), so the next
// frame's input update applies it; it counts shots and hits after every physics step.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"

class GameManager;
class Enemy;
namespace platform {
class Camera;
class Button;
class SceneObject;
}  // namespace platform

struct AutoplaySettings {
    // Levels to finish before the bot is done (at least 1).
    int levels = 1;
    // Seconds of game time a level may run before the run gives up.
    float levelTimeout = 600.0f;
    // Seconds the bot looks at a fresh start view before it taps.
    float startDelay = 0.5f;
    // Seconds the bot looks at the win or lose view before it presses continue.
    float continueDelay = 1.0f;
    // Fraction of the on-screen offset to the target dragged per frame, and the largest drag
    // of one frame in pixels.
    float aimGain = 0.45f;
    float maxDragPerFrame = 120.0f;
    // false: a careless player who holds the trigger but never aims.
    bool aim = true;
};

struct LevelResult {
    int number = 0;
    int templateIndex = 0;
    bool won = false;
    float seconds = 0.0f;
    std::int64_t shots = 0;
    std::int64_t hits = 0;
    // The player's hit points when the level ended (not part of the line or the report).
    int healthLeft = 0;
    // The most enemies alive at once during the level (not part of the line or the report).
    int peakAlive = 0;

    // "level 1 template 0 won 42.3 s shots 210 hits 150"
    std::string Line() const;
};

class AutoplayBot {
public:
    AutoplayBot(platform::Engine& engine, AutoplaySettings settings);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    bool Done() const { return _phase == Phase::Done || _failed; }
    // True when the run stopped without finishing its levels (a level timed out).
    bool Failed() const { return _failed; }
    const std::vector<LevelResult>& Results() const { return _results; }

    // The results as a JSON array of objects with the fields of LevelResult.
    static std::string ReportJson(const std::vector<LevelResult>& results);

private:
    enum class Phase { WaitForLevel, Starting, Playing, Ended, Continuing, WaitForReload, Done };

    void AfterFrame();
    void AfterPhysicsStep();
    void WaitForLevel(GameManager& manager);
    void Play(GameManager& manager);
    void EndLevel(GameManager& manager);
    void PressContinue();
    // Drags by `drag` pixels, re-gripping near the centre before the pointer leaves the screen.
    void Drag(platform::Vector2 drag);
    void Press(platform::Vector2 position);
    void Release();
    // The enemy to aim at, or nullptr; keeps the current one while it is alive and visible.
    Enemy* ChooseTarget(const platform::Camera& camera);
    bool Visible(const platform::Camera& camera, const Enemy& enemy) const;
    static platform::Vector3 AimPoint(const Enemy& enemy);
    static bool Alive(const Enemy* enemy);
    platform::Button* ContinueButton() const;
    int TemplateIndexFor(GameManager& manager) const;
    void CountShots();
    void CountHits();
    void ForgetInactive();

    platform::Engine* _engine;
    AutoplaySettings _settings;
    platform::Notification<>::Token _endOfFrameToken = 0;
    platform::Notification<>::Token _physicsToken = 0;

    Phase _phase = Phase::WaitForLevel;
    bool _failed = false;
    platform::Ref<GameManager> _manager;
    float _phaseTime = 0.0f;   // game time when the phase began
    float _levelStart = 0.0f;  // game time of the first touch
    bool _pressed = false;
    platform::Vector2 _pointer{0.0f, 0.0f};
    bool _regrip = false;
    platform::Ref<Enemy> _target;
    LevelResult _current;
    std::vector<LevelResult> _results;
    platform::Ref<platform::Button> _continue;
    bool _continuePressed = false;

    // Shot and hit counting.
    bool _counting = false;
    // Projectiles seen in flight since they were launched (trimmed after every frame).
    std::vector<platform::Ref<platform::SceneObject>> _flying;
    struct Seen {
        std::int32_t hitsTaken = 0;
        bool active = false;
    };
    // Keyed by the enemies of the level in play; cleared when a level starts.
    std::unordered_map<const Enemy*, Seen> _enemies;
    std::vector<Enemy*> _scratch;
    // Live enemies of _scratch by distance from the eye (distance, index), kept for re-use.
    std::vector<std::pair<float, std::size_t>> _byDistance;
};
