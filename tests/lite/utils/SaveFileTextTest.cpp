// The kept save file text after changes anywhere in the map: always the text a fresh write
// of the whole map gives, and that text is the JSON of the map with the last members last.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "lite/utils/SaveFileText.h"

using Ombrevale::Lite::Utils::SaveFileText;

namespace {

// The writer is new on each call and has nothing kept, so Write has to build the whole text. The
// result is a string of its own, which outlives the local writer.
std::string Fresh(const std::map<std::string, std::string>& members) {
    SaveFileText text({"_timestamp", "_v"});
    return std::string(text.Write(members));
}

TEST(SaveFileText, IsTheJsonOfTheMapWithTheLastMembersLast) {
    // In the map's byte order "B" comes first, then "_timestamp" and "_v", then "a", because '_'
    // is 0x5F, between the capitals and the small letters. The expected text therefore shows the
    // two last members being moved, not just left where they sort.
    const std::map<std::string, std::string> members = {{"_v", "3"},
                                                        {"a", "\"x\""},
                                                        {"_timestamp", "12/24/2026 10:00:00"},
                                                        {"tab\tkey", "\x01\\/\xC3\xA9"},
                                                        {"B", ""}};
    const std::string text = Fresh(members);
    EXPECT_EQ(
        text,
        "{\"B\":\"\",\"a\":\"\\\"x\\\"\",\"tab\\tkey\":\"\\u0001\\\\/\xC3\xA9\",\"_timestamp\":\"12/24/2026 "
        "10:00:00\",\"_v\":\"3\"}");
    // Compares the content without regard to member order, which the comparison above already
    // fixes.
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json(members));
    EXPECT_EQ(Fresh({}), "{}");
}

TEST(SaveFileText, KeptTextEqualsAFreshWriteAfterEveryChange) {
    std::mt19937 random(3);
    const auto someKey = [&] { return "key" + std::to_string(random() % 60); };
    const auto someValue = [&] {
        std::string v(random() % 24, 'v');
        // Nine bytes to pick from. The two bytes of the UTF-8 pair are drawn separately, so a
        // value need not be valid UTF-8; the loop compares two written texts and parses neither.
        for (char& c : v) c = "ab\"\\\n\x01 \xC3\xA9"[random() % 9];
        return v;
    };
    std::map<std::string, std::string> members;
    SaveFileText text({"_timestamp", "_v"});
    for (int round = 0; round < 2000; ++round) {
        switch (random() % 6) {
            case 0:
            case 1:
            case 2: {
                const std::string key = someKey();
                // The key is announced whether it is new or already in the map, and even if the
                // new value equals the old one.
                text.Changed(key);
                members[key] = someValue();
                break;
            }
            case 3:
                if (!members.empty()) {
                    auto it = std::next(members.begin(), static_cast<long>(random() % members.size()));
                    if (it->first[0] != '_') {
                        // Announced before the erase, because it->first lives in the node that
                        // erase destroys.
                        text.Changed(it->first);
                        members.erase(it);
                    }
                }
                break;
            case 4:  // the last members change on every write without being announced
                members["_v"] = std::to_string(round);
                members["_timestamp"] = someValue();
                break;
            default:
                if (round % 500 == 0) {
                    // Clearing the map touches every key, so one call stands for announcing each
                    // of them.
                    text.ChangedAll();
                    members.clear();
                }
        }
        // Changes pile up over about three rounds on average before they are written, so a key may
        // be added, changed and erased between two writes.
        if (random() % 3 != 0) continue;  // several changes between two writes, too
        ASSERT_EQ(std::string(text.Write(members)), Fresh(members)) << "round " << round;
    }
}

}  // namespace
