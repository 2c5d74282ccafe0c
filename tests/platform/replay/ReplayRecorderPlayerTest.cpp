// Recording at the input system's door and playing back into it: what a frame saw, with its
// frame time, comes back exactly, whatever else is queued during playback; checksums find
// the first frame that differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

using platform::InputSystem;
using platform::TouchPhase;

// What the devices show after a frame.
struct Seen {
    platform::Vector2 touch;
    bool touched;
    platform::Vector2 touchDelta;
    platform::Vector2 mouse;
    bool clicked;
    float frameTime;
    // The defaulted comparison is exact for the floats too, with no tolerance: a playback that is
    // off by one rounding step in a position or a frame time counts as different.
    bool operator==(const Seen&) const = default;
};

// Reads the state that the last Tick left behind, so it has to be called after the tick and before
// the next one. The frame time comes from the static Time, not from the engine that owns `input`.
Seen Look(InputSystem& input) {
    return {input.Touchscreen().Position(),    input.Touchscreen().Pressed(),
            input.Touchscreen().Delta(),       input.Mouse().Position(),
            input.Mouse().LeftButtonPressed(), platform::Time::FrameDeltaTime()};
}

// Uneven frame times, as a window gives them, and input on some frames only.
constexpr float frameTimes[] = {0.016f, 0.034f, 0.0071f, 0.1f, 0.0166f, 0.05f, 0.016f, 0.02f, 0.013f, 0.016f};
// Derived from the array (10 entries here), so the loops follow when a frame time is added; the
// list of expected event counts in the first test must then be extended by hand.
constexpr int frameCount = sizeof frameTimes / sizeof frameTimes[0];

// Queues the script for one frame, before that frame's Tick. The numbers of calls per frame are 1,
// 1, 2, 0, 1, 3, 0, 1, 0, 0, which the first test repeats as its expected event counts: change
// both together.
void QueueInputOfFrame(InputSystem& input, int frame) {
    switch (frame) {
        case 0:
            input.QueueTouch(TouchPhase::Began, {100, 200});
            break;
        case 1:
            input.QueuePointerMoveBy({5, -3});
            break;
        case 2:
            // Two moves in one frame must stay two events and not be merged into one of {2.75, 1}:
            // the first test looks up the second one by its own delta, {0.25, 0}.
            input.QueuePointerMoveBy({2.5f, 1});
            input.QueuePointerMoveBy({0.25f, 0});
            break;
        case 4:
            input.QueueRelease();
            break;
        case 5:
            input.QueueMouseMove({300, 400}, {1, 2});
            // Press and release fall in the same frame, so a recording that kept just the button's
            // final state would lose the click.
            input.QueueMouseButton(true);
            input.QueueMouseButton(false);
            break;
        case 7:
            // This touch is never released, so frames 8 and 9 queue nothing but still follow a
            // touch that began earlier.
            input.QueueTouch(TouchPhase::Began, {10, 10});
            break;
        default:
            break;
    }
}

class ReplayRecorderPlayer : public ::testing::Test {
protected:
    // The screen size is static and outlives the engine, and Record changes it at frame 6. Setting
    // it before and after each test keeps one test's 540x960 from becoming the next one's starting
    // size.
    void SetUp() override { platform::Screen::SetSize(1080, 1920); }
    void TearDown() override { platform::Screen::SetSize(1080, 1920); }

    // Records the scripted session; `state` stands in for the game's state after each frame.
    platform::ReplayFile Record(std::vector<Seen>& seen, std::uint32_t interval = 3) {
        // The engine lives for this call alone, so it is gone before a test creates the one that
        // plays the recording back.
        platform::Engine engine;
        InputSystem& input = engine.Service<InputSystem>();
        platform::ReplayHeader header;
        header.checksumInterval = interval;
        std::uint64_t state = 0;
        // The callback hands over whatever `state` holds at the moment of the call. Since `state`
        // is set after Tick returns, the value for frame 2 (1002) can be read no earlier than the
        // start of frame 3.
        platform::ReplayRecorder recorder(engine, header, [&state] { return state; });
        for (int i = 0; i < frameCount; ++i) {
            QueueInputOfFrame(input, i);
            // Changed before the tick, so frame 6 is the first one recorded with the new size.
            if (i == 6) platform::Screen::SetSize(540, 960);
            engine.Tick(frameTimes[i]);
            seen.push_back(Look(input));
            state = 1000 + static_cast<std::uint64_t>(i);
        }
        // Write comes before Recording because writing takes the checkpoint of the last frame.
        // Frame 9 does not fall on the interval of 3 and would otherwise have no checksum in the
        // returned copy.
        EXPECT_TRUE(recorder.Write(dir + "/run.grr"));
        return recorder.Recording();
    }

    // Must stay declared above `dir`: members are initialised in order of declaration, and `dir`
    // takes its path from this one.
    testsupport::TempDir _folder{"replay-test"};
    std::string dir = _folder.String();
};

TEST_F(ReplayRecorderPlayer, RecordsEachFramesTimeScreenAndEnteringEventsWithCheckpoints) {
    std::vector<Seen> seen;
    const platform::ReplayFile replay = Record(seen);
    ASSERT_EQ(replay.frames.size(), static_cast<std::size_t>(frameCount));
    const std::uint32_t expectedEvents[frameCount] = {1, 1, 2, 0, 1, 3, 0, 1, 0, 0};
    for (int i = 0; i < frameCount; ++i) {
        const platform::ReplayFrame& f = replay.frames[i];
        EXPECT_EQ(f.frameTime, frameTimes[i]) << "frame " << i;
        EXPECT_EQ(f.eventCount, expectedEvents[i]) << "frame " << i;
        EXPECT_EQ(f.screenWidth, i < 6 ? 1080 : 540) << "frame " << i;
        // Every third frame, and the last one when the file is written; each the state after it.
        const bool checkpoint = (i + 1) % 3 == 0 || i == frameCount - 1;
        // With an interval of 3 the checked frames are 2, 5, 8 and the last one, 9. The frames
        // between them must say that they have no checksum.
        EXPECT_EQ(f.hasChecksum, checkpoint) << "frame " << i;
        if (checkpoint) {
            EXPECT_EQ(f.checksum, 1000u + i) << "frame " << i;
        }
    }
    EXPECT_EQ(replay.EventsOf(replay.frames[2])[1].delta, platform::Vector2(0.25f, 0));

    std::string bytes, error;
    ASSERT_TRUE(platform::AtomicFile::Read(dir + "/run.grr", bytes));
    const auto read = platform::ReplayFile::Decode(bytes, error);
    ASSERT_TRUE(read.has_value()) << error;
    // The decoded file must equal the recording held in memory as a whole, so a field lost in
    // encoding shows up here if the comparison covers it.
    EXPECT_EQ(*read, replay);
}

TEST_F(ReplayRecorderPlayer, PlaybackGivesTheSameFramesAndDropsOtherInput) {
    std::vector<Seen> recorded;
    const platform::ReplayFile replay = Record(recorded);

    platform::Engine engine;
    InputSystem& input = engine.Service<InputSystem>();
    std::uint64_t state = 0;
    platform::ReplayPlayer player(engine, replay, [&state] { return state; });
    std::vector<Seen> played;
    float dt = 0;
    // NextFrameTime supplies the recorded time for the coming Tick and returns false when the
    // recording is used up, so the loop runs once per recorded frame and needs no count of its
    // own.
    for (int i = 0; player.NextFrameTime(dt); ++i) {
        // A window or a bot queueing its own input during playback changes nothing.
        input.QueuePress({999, 999});
        input.QueueMouseMove({1, 1});
        engine.Tick(dt);
        played.push_back(Look(input));
        state = 1000 + static_cast<std::uint64_t>(i);
    }
    // The state after the last frame is set when no further frame follows, so Finish is what gets
    // it checked; 1009 in the list below is that value.
    player.Finish();
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(platform::Screen::Width(), 540);
    EXPECT_FALSE(player.Diverged());
    EXPECT_EQ(player.Checksums(), (std::vector<std::uint64_t>{1002, 1005, 1008, 1009}));
}

TEST_F(ReplayRecorderPlayer, MouseScaleChangedMidSessionPlaysBackAsRecorded) {
    // The player turns the sensitivity up and the aim over between two moves (from a menu,
    // while no update runs); the playing game keeps its own settings all along.
    const auto run = [](platform::Engine& engine, bool recording) {
        InputSystem& input = engine.Service<InputSystem>();
        std::vector<platform::Vector2> deltas;
        for (int i = 0; i < 4; ++i) {
            // Comes before the third move is queued, so moves 0 and 1 keep {1, 3} while moves 2
            // and 3 become {1 * 2, 3 * -2} = {2, -6}.
            if (recording && i == 2) input.SetMouseDeltaScale({2.0f, -2.0f});
            if (recording) input.QueueMouseMove({100.0f + i, 100.0f}, {1.0f, 3.0f});
            engine.Tick(1.0f / 60.0f);
            deltas.push_back(input.Mouse().Delta());
        }
        return deltas;
    };
    platform::ReplayFile replay;
    std::vector<platform::Vector2> recorded;
    {
        platform::Engine engine;
        // A constant state keeps checksums out of this test; it is about the deltas alone.
        platform::ReplayRecorder recorder(engine, {}, [] { return 0u; });
        recorded = run(engine, true);
        replay = recorder.Recording();
    }
    EXPECT_EQ(recorded, (std::vector<platform::Vector2>{{1, 3}, {1, 3}, {2, -6}, {2, -6}}));

    platform::Engine engine;
    InputSystem& input = engine.Service<InputSystem>();
    // Differs from both recorded scales on purpose. If it were applied to the played moves, the
    // last two would come out as {1, -3} instead of {2, -6}.
    input.SetMouseDeltaScale({0.5f, 0.5f});  // the playing game's own settings
    platform::ReplayPlayer player(engine, replay, [] { return 0u; });
    EXPECT_EQ(run(engine, false), recorded);
}

struct Tamper {
    const char* name;
    int stateDiffersFrom;     // first frame (from 0) after which the state differs
    // The first checked frame at or after `stateDiffersFrom`, plus one because the player counts
    // from 1. A difference from frame 3 on is first seen at checkpoint 5, and so named 6.
    std::int64_t namedFrame;  // the frame (from 1) the player names
};

class ReplayDivergence : public ReplayRecorderPlayer, public ::testing::WithParamInterface<Tamper> {};

TEST_P(ReplayDivergence, NamesTheFirstCheckedFrameWhoseStateDiffers) {
    std::vector<Seen> recorded;
    const platform::ReplayFile replay = Record(recorded);
    platform::LogCapture log;
    platform::Engine engine;
    std::uint64_t state = 0;
    platform::ReplayPlayer player(engine, replay, [&state] { return state; });
    float dt = 0;
    for (int i = 0; player.NextFrameTime(dt); ++i) {
        engine.Tick(dt);
        // The offset stays on once it starts, so later checkpoints differ as well; the player must
        // still report just the first.
        state = 1000 + static_cast<std::uint64_t>(i) + (i >= GetParam().stateDiffersFrom ? 77 : 0);
    }
    player.Finish();
    EXPECT_EQ(player.DivergedAt(), GetParam().namedFrame);
    // One line with the general text and one with the expected number together mean that the
    // single report names the right frame. The " (checksum " at the end stops frame 1 from
    // matching frame 10.
    EXPECT_EQ(log.CountPrefix("Replay: the state differs from the recording at frame "), 1);
    EXPECT_EQ(log.CountPrefix("Replay: the state differs from the recording at frame " +
                              std::to_string(GetParam().namedFrame) + " (checksum "),
              1);
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayDivergence,
                         ::testing::Values(Tamper{"OnACheckpoint", 2, 3}, Tamper{"BetweenCheckpoints", 3, 6},
                                           Tamper{"OnlyInTheLastFrame", 9, 10}),
                         testsupport::CaseName());

}  // namespace
