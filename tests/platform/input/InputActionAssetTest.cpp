// Reading action assets from JSON and looking maps, actions and bindings up.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/input/InputActionAsset.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

using namespace platform;

namespace {

// Each test parses the fixture file afresh, so changes made to one asset cannot reach another
// test.
class GameAssetTest : public ::testing::Test {
protected:
    std::unique_ptr<InputActionAsset> asset =
        InputActionAsset::FromJson(testsupport::ReadFixture("input/InputActions.json"));
};

// One expected action. The map name is part of the row because the test looks the action up inside
// its map and by "map/name".
struct ActionRow {
    const char* map;
    const char* name;
    InputActionType type;
    const char* expectedControlType;
    bool initialStateCheck;
    const char* id;
};

// One expected binding. The position of a row in its table matters too, as it is the index the
// asset must report.
struct BindingRow {
    const char* map;
    const char* path;
    const char* action;
    const char* id;
};

}  // namespace

TEST_F(GameAssetTest, MapsAndSchemesAsWritten) {
    EXPECT_EQ(asset->Name(), "InputActions");
    ASSERT_EQ(asset->ActionMaps().size(), 2u);
    EXPECT_EQ(asset->ActionMaps()[0]->Name(), "Player");
    EXPECT_EQ(asset->ActionMaps()[0]->Id(), "5d98a206-af88-4483-9222-e7f2111dc21a");
    EXPECT_EQ(asset->ActionMaps()[1]->Name(), "Game");
    EXPECT_EQ(asset->ActionMaps()[1]->Id(), "02cae58b-3070-47a8-a648-80613771226e");
    EXPECT_TRUE(asset->ControlSchemes().empty());
    // Parsing an asset does not switch it on; its maps have to be enabled explicitly.
    EXPECT_FALSE(asset->Enabled());

    // Iterating the asset walks the maps in file order and the actions of each map in turn, so
    // both Player actions come before the Game one.
    std::vector<std::string> order;
    for (InputAction& a : *asset) order.push_back(a.ActionMap().Name() + "/" + a.Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Player/Aim", "Player/Shoot", "Game/ScreenTouch"}));
}

class GameAssetActions : public GameAssetTest, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(GameAssetActions, ActionAsTabled) {
    const ActionRow& row = GetParam();
    // The second argument makes a miss throw instead of returning null, so the result can be used
    // without a check.
    InputActionMap* map = asset->FindActionMap(row.map, true);
    InputAction* action = map->FindAction(row.name, true);
    EXPECT_EQ(action->Name(), row.name);
    EXPECT_EQ(action->Type(), row.type);
    EXPECT_EQ(action->ExpectedControlType(), row.expectedControlType);
    EXPECT_EQ(action->InitialStateCheck(), row.initialStateCheck);
    EXPECT_EQ(action->Id(), row.id);
    // Text fields without a value read as empty strings.
    EXPECT_EQ(action->processors, "");
    EXPECT_EQ(action->interactions, "");
    // The same action by id (plain and braced) on the map and the asset, and by "map/name".
    EXPECT_EQ(map->FindAction(row.id), action);
    EXPECT_EQ(asset->FindAction(row.id), action);
    // The id is accepted inside braces as well, so "{9a7d...}" finds the same action as the bare
    // id.
    EXPECT_EQ(asset->FindAction(std::string("{") + row.id + "}"), action);
    EXPECT_EQ(asset->FindAction(std::string(row.map) + "/" + row.name), action);
    EXPECT_TRUE(asset->Contains(*action));
}

INSTANTIATE_TEST_SUITE_P(Table, GameAssetActions,
                         ::testing::Values(ActionRow{"Player", "Aim", InputActionType::Value, "Vector2", true,
                                                     "cc97814d-91f7-4540-8b54-38b6133ad161"},
                                           ActionRow{"Player", "Shoot", InputActionType::PassThrough,
                                                     "Integer", true, "0d1007f9-1842-4b67-951f-1bfae7e17328"},
                                           ActionRow{"Game", "ScreenTouch", InputActionType::Button, "Button",
                                                     false, "9a7dd5b8-1800-4dcd-a2a0-069bbfb02616"}),
                         testsupport::CaseName());

TEST_F(GameAssetTest, BindingsAsTabledInOrder) {
    const BindingRow rows[] = {
        {"Player", "<Touchscreen>/primaryTouch/delta", "Aim", "fa9095b8-c87d-4f2d-9258-d4312a87f374"},
        {"Player", "<Mouse>/delta", "Aim", "2a2ee428-1355-4106-8806-6c102ce975db"},
        {"Player", "<Mouse>/leftButton", "Shoot", "f25e3407-6acb-4ded-b1f2-310ec352784c"},
        {"Player", "<Touchscreen>/Press", "Shoot", "bd3106c1-1761-4b25-902c-6ee2e85770bf"},
        {"Game", "<Mouse>/leftButton", "ScreenTouch", "dd26386f-fe16-42d9-b32c-ac89fbda9986"},
        {"Game", "<Touchscreen>/Press", "ScreenTouch", "9cbfa494-c622-4dea-b229-5208cb9fc760"},
    };
    const auto all = asset->Bindings();
    // An assertion and not an expectation: with more bindings than rows the loop would read past
    // the end of the table.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Adds the binding's id to any failure inside the loop, where the line alone would not
        // tell which row it was.
        SCOPED_TRACE(rows[i].id);
        const InputBinding& b = *all[i];
        EXPECT_EQ(b.path, rows[i].path);
        EXPECT_EQ(b.action, rows[i].action);
        EXPECT_EQ(b.id, rows[i].id);
        EXPECT_EQ(b.name, "");
        EXPECT_EQ(b.groups, "");
        EXPECT_FALSE(b.isComposite);
        EXPECT_FALSE(b.isPartOfComposite);
        // Each binding is found by its id and names its own map's action.
        InputBinding mask;
        // Only the id is set. The mask's other fields stay at their defaults and do not narrow the
        // search.
        mask.id = rows[i].id;
        InputAction* action = nullptr;
        // The index runs across all maps in order: Player has 0 to 3, so the first Game binding is
        // 4.
        EXPECT_EQ(asset->FindBinding(mask, action), static_cast<int>(i));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ActionMap().Name(), rows[i].map);
        EXPECT_EQ(action->Name(), rows[i].action);
    }
}

TEST_F(GameAssetTest, FindBindingByPathGivesTheFirstMatchAndMinusOneWhenNone) {
    InputBinding mask;
    // Written in a different case from the file to show that paths are compared without regard to
    // case.
    mask.path = "<mouse>/LEFTBUTTON";
    InputAction* action = nullptr;
    // Two bindings have this path, at 2 for Shoot and at 4 for ScreenTouch. The lower index wins.
    EXPECT_EQ(asset->FindBinding(mask, action), 2);
    EXPECT_EQ(action, asset->FindAction("Shoot"));
    // A map counts from its own first binding, so what is 4 in the asset is 0 here.
    EXPECT_EQ(asset->FindActionMap("Game")->FindBinding(mask, action), 0);
    EXPECT_EQ(action, asset->FindAction("ScreenTouch"));

    mask.path = "<Keyboard>/space";
    EXPECT_EQ(asset->FindBinding(mask, action), -1);
    // A miss clears the output argument, which still held ScreenTouch from the search before.
    EXPECT_EQ(action, nullptr);
}

TEST_F(GameAssetTest, NotFoundGivesNullOrTheNamedError) {
    EXPECT_EQ(asset->FindAction("Jump"), nullptr);
    EXPECT_EQ(asset->FindAction("Game/Aim"), nullptr);  // Aim lives in Player
    EXPECT_EQ(asset->FindAction(""), nullptr);
    EXPECT_EQ(asset->FindActionMap("Menu"), nullptr);
    EXPECT_EQ(asset->FindAction("aim"), asset->FindAction("Aim"));  // names ignore case

    // Runs the lookup and returns the error text, or "no error" if nothing was thrown. Another
    // exception type is not caught here and fails the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { asset->FindAction("Jump", true); }),
              "No action 'Jump' in input action asset 'InputActions'");
    // A map searches only its own actions. ScreenTouch exists in the asset, but in Game, so asking
    // Player for it fails, and the message names the map instead of the asset.
    EXPECT_EQ(message([&] { asset->FindActionMap("Player", true)->FindAction("ScreenTouch", true); }),
              "No action 'ScreenTouch' in action map 'Player'");
    EXPECT_EQ(message([&] { asset->FindActionMap("Menu", true); }),
              "No action map 'Menu' in input action asset 'InputActions'");
}

// One broken text with the start of the message it must produce; the name labels the case in the
// test output.
struct BadAsset {
    const char* name;
    const char* json;
    const char* message;
};

class BadAssetTest : public ::testing::TestWithParam<BadAsset> {};

const char* DeepAsset() {
    // Static, because the case keeps only a pointer that is read later when the test runs. The
    // brackets are balanced, so the text is well formed and fails for its depth alone: 50000
    // levels against a limit of 128.
    static const std::string text = R"({"maps": )" + std::string(50000, '[') + std::string(50000, ']') + "}";
    return text.c_str();
}

TEST_P(BadAssetTest, IsRejectedWithTheReason) {
    try {
        InputActionAsset::FromJson(GetParam().json);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the expected text. Details added after it, such as the JSON library's own
        // wording, are not compared.
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().message, 0), 0u) << e.what();
    }
}

// The cases go from unreadable text to wrong structure to wrong content. DuplicateAction uses "A"
// and "a", which clash because action names ignore case, and the message quotes the later
// spelling. The depth message is left without its closing bracket, since only the beginning is
// compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAssetTest,
    ::testing::Values(
        BadAsset{"NotJson", "{\"maps\": [", "Invalid input action asset: not JSON"},
        BadAsset{"NotAnObject", "[1, 2]", "Invalid input action asset: the asset is not an object"},
        BadAsset{"MapsNotAList", R"({"maps": {}})",
                 "Invalid input action asset: \"maps\" of the asset is not a list"},
        BadAsset{"MapWithoutName", R"({"maps": [{"actions": []}]})",
                 "Invalid input action asset: a map has no \"name\""},
        BadAsset{"UnknownType", R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Hold"}]}]})",
                 "Invalid input action asset: Unknown input action type 'Hold'"},
        BadAsset{"DuplicateAction", R"({"maps": [{"name": "M", "actions": [{"name": "A"}, {"name": "a"}]}]})",
                 "Invalid input action asset: Duplicate action 'a' in action map 'M'"},
        BadAsset{"DuplicateMap", R"({"name": "X", "maps": [{"name": "M"}, {"name": "M"}]})",
                 "Invalid input action asset: Duplicate action map 'M' in input action asset 'X'"},
        BadAsset{"FlagNotBool",
                 R"({"maps": [{"name": "M", "actions": [{"name": "A", "initialStateCheck": "yes"}]}]})",
                 "Invalid input action asset: \"initialStateCheck\" of action 'A' is not true or false"},
        // The library reports this as a range error, not a parse error.
        BadAsset{"NumberOutOfRange", R"({"name": "X", "maps": [], "n": 1e999})",
                 "Invalid input action asset: not JSON"},
        BadAsset{"NestedTooDeeply", DeepAsset(),
                 "Invalid input action asset: not JSON (nested deeper than 128 levels"}),
    testsupport::CaseName());

TEST(InputActionAssetTest, ControlSchemesAndDefaults) {
    auto asset = InputActionAsset::FromJson(R"({
        "maps": [{"name": "M", "actions": [{"name": "A"}],
                  "bindings": [{"path": "<Touchscreen>/Press", "action": "A", "groups": "Touch;Mobile"}]}],
        "controlSchemes": [{"name": "Touch", "bindingGroup": "Touch",
                            "devices": [{"devicePath": "<Touchscreen>", "isOptional": false, "isOR": false},
                                        {"devicePath": "<Mouse>", "isOptional": true}]}]})");
    InputAction* a = asset->FindAction("A", true);
    // The action gives nothing but a name, so this and the next two checks show the defaults:
    // Value type, no initial state check and an empty id.
    EXPECT_EQ(a->Type(), InputActionType::Value);
    EXPECT_FALSE(a->InitialStateCheck());
    EXPECT_EQ(a->Id(), "");
    ASSERT_EQ(asset->ControlSchemes().size(), 1u);
    const auto& scheme = asset->ControlSchemes()[0];
    EXPECT_EQ(scheme.name, "Touch");
    EXPECT_EQ(scheme.bindingGroup, "Touch");
    ASSERT_EQ(scheme.deviceRequirements.size(), 2u);
    // The JSON key "devicePath" is stored as controlPath.
    EXPECT_EQ(scheme.deviceRequirements[1].controlPath, "<Mouse>");
    EXPECT_TRUE(scheme.deviceRequirements[1].isOptional);

    InputAction* found = nullptr;
    // "groups" is a list separated by semicolons. The mask matches one entry of "Touch;Mobile",
    // again ignoring case.
    EXPECT_EQ(asset->FindBinding(InputBinding::MaskByGroup("mobile"), found), 0);
    EXPECT_EQ(found, a);
    // The scheme's own group plays no part here; a group that no binding lists gives -1.
    EXPECT_EQ(asset->FindBinding(InputBinding::MaskByGroup("Keyboard"), found), -1);
}
