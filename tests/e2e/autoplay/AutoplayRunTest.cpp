// The shipped content played by the autoplay bot, headless and in-process, as `grower
// --headless --autoplay` runs it: project settings, project context, the boot scene, a fixed
// frame time and a fixed seed. The bot only touches the virtual pointer.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayLaunch.h"
#include "game/GameManager.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float frameTime = 1.0f / 60.0f;
constexpr int templateCount = 5;

class AutoplayRun : public AutoplayLaunch {
protected:
    AutoplayRun() : AutoplayLaunch("e2e-autoplay") {}

    // One launch of the game with the bot playing `settings.levels` levels.
    std::vector<LevelResult> Play(AutoplaySettings settings, std::uint64_t seed, int* exitCode = nullptr) {
        Outcome o = Launch(settings, seed, frameTime);
        if (exitCode != nullptr) *exitCode = o.code;
        lines = o.lines;
        return o.results;
    }

    std::string lines;
    platform::LogCapture log;
};

TEST_F(AutoplayRun, ThreeLevelsFromAnEmptyFolderCountTheWinsAndTheNextRunContinues) {
    AutoplaySettings settings;
    settings.levels = 3;
    int code = -1;
    const std::vector<LevelResult> first = Play(settings, 5, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(first.size(), 3u) << lines;
    EXPECT_TRUE(first[0].won) << lines;

    int wins = 0;
    int expectedNumber = 1;
    for (const LevelResult& r : first) {
        // A win moves on to the next template; a loss plays the same one again.
        EXPECT_EQ(r.number, expectedNumber) << lines;
        EXPECT_EQ(r.templateIndex, (r.number - 1) % templateCount);
        EXPECT_GT(r.shots, 0);
        EXPECT_LE(r.hits, r.shots);
        EXPECT_GT(r.seconds, 1.0f);
        if (r.won) {
            ++wins;
            ++expectedNumber;
            EXPECT_GT(r.healthLeft, 0);
        } else {
            EXPECT_LE(r.healthLeft, 0);
        }
    }
    platform::Prefs::Reload();
    EXPECT_EQ(platform::Prefs::GetInt(GameManager::LVL_KEY, -1), wins);

    // One line per level, in order.
    std::istringstream in(lines);
    std::string line;
    for (const LevelResult& r : first) {
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, r.Line());
    }
    EXPECT_EQ(log.Count("No level list!"), 0);
    EXPECT_EQ(log.Count("No player!"), 0);

    settings.levels = 1;
    const std::vector<LevelResult> second = Play(settings, 6);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].number, wins + 1);
    EXPECT_EQ(second[0].templateIndex, wins % templateCount);
}

// The in-process launch stands for the command line in the other tests: both must play the
// same game, frame for frame (a boot that differed by one splash fallback once shifted every
// level after the first by a second, and with it how each one went).
TEST_F(AutoplayRun, TheCommandLinePlaysExactlyTheLevelsOfTheInProcessLaunch) {
    AutoplaySettings settings;
    settings.levels = 3;
    ASSERT_EQ(Play(settings, 3).size(), 3u) << lines;

    const testsupport::TempDir cliData("e2e-autoplay-cli");
    const std::string command = std::string("'") + GROWER_BINARY +
                                "' --headless --autoplay --levels 3 --seed 3 --device-id e2e-autoplay"
                                " --assets '" GROWER_ASSETS_DIR "' --data-dir '" +
                                cliData.String() + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) printed += buffer;
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    EXPECT_EQ(printed, lines);
}

TEST_F(AutoplayRun, APlayerWhoNeverAimsLosesTheFirstLevelAndKeepsTheCounter) {
    AutoplaySettings settings;
    settings.aim = false;
    const std::vector<LevelResult> results = Play(settings, 5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].won);
    EXPECT_EQ(results[0].number, 1);
    platform::Prefs::Reload();
    EXPECT_EQ(platform::Prefs::GetInt(GameManager::LVL_KEY, 0), 0);
}

TEST(AutoplayReport, LinesAndJsonCarryEveryField) {
    const std::vector<LevelResult> results = {{3, 2, true, 41.26f, 310, 120, 55},
                                              {4, 3, false, 9.0f, 80, 20, -4}};
    EXPECT_EQ(results[0].Line(), "level 3 template 2 won 41.3 s shots 310 hits 120");
    EXPECT_EQ(results[1].Line(), "level 4 template 3 lost 9.0 s shots 80 hits 20");
    const nlohmann::json report = nlohmann::json::parse(AutoplayBot::ReportJson(results));
    ASSERT_TRUE(report.is_array());
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], (nlohmann::json{{"level", 3},
                                         {"template", 2},
                                         {"result", "won"},
                                         {"seconds", 41.3},
                                         {"shots", 310},
                                         {"hits", 120}}));
    EXPECT_EQ(report[1]["result"], "lost");
}

}  // namespace
