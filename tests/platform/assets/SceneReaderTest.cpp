/*
 * Checks how JSON scene files and texts become objects in a scene. Each test creates a scene,
 * reads into it, then compares the objects, their component fields and the exact log lines with
 * what the JSON says. Successful reads cover every kind of field, references in both directions
 * through the file and template instances with overrides. Faulty input falls into two groups: a
 * problem inside a scene gives a warning and the rest loads, while a file that cannot be used
 * gives a single error and an empty scene. The parameterised suites at the end run the same body
 * over tables of bad files and enum values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/epsilon.hpp>

#include "platform/assets/SceneReader.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/assets/AssetsFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Walks the scene's own list, so inactive objects are found too. The first match wins, and null is
// returned when there is none.
SceneObject* Named(Scene& scene, const std::string& name) {
    for (const auto& o : scene.Objects())
        if (o->name == name) return o.get();
    return nullptr;
}

class SceneReaderTest : public AssetsTest {};

// Main.json is read without a single log line, which shows that the reader knew every key in it;
// the checks below then compare the values.
TEST_F(SceneReaderTest, ReadsEveryFieldKindHierarchyAndReferences) {
    Scene& scene = engine.Scenes().CreateScene("Target");
    ASSERT_TRUE(SceneReader::ReadFile("scenes/Main.json", scene));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    // The scene was created as "Target"; the name in the file replaces that.
    EXPECT_EQ(scene.name, "Main");
    EXPECT_EQ(scene.contextInstallers, (std::vector<std::string>{"MainSceneInstaller", "ExtraInstaller"}));

    SceneObject* player = Named(scene, "Player");
    SceneObject* gun = Named(scene, "Gun");
    SceneObject* trackers = Named(scene, "Trackers");
    ASSERT_TRUE(player && gun && trackers);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, 8);
    // Near allows for rounding, which matters most for angles, as they are turned into a
    // quaternion and back.
    EXPECT_TRUE(Near(player->Transform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(player->Transform().LocalEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(player->Transform().LocalScale(), {2, 2, 2}));
    EXPECT_EQ(gun->Transform().Parent(), &player->Transform());
    EXPECT_TRUE(Near(gun->Transform().LocalPosition(), {0.3f, 1.4f, 0.2f}));
    EXPECT_FALSE(trackers->ActiveSelf());

    Mover* m = player->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->TypeName(), "Mover");
    EXPECT_FLOAT_EQ(m->_speed, 2.5f);
    EXPECT_EQ(m->_count, 7);
    EXPECT_DOUBLE_EQ(m->_precise, 0.125);
    EXPECT_TRUE(m->_flag);
    EXPECT_EQ(m->_label, "hero");
    EXPECT_EQ(m->_mood, Mood::Angry);
    EXPECT_EQ(m->_plain, Plain::C);
    // Plain numbers are copied without arithmetic, so these vectors can be compared exactly.
    EXPECT_EQ(m->_v2, Vector2(-20, 15));
    EXPECT_EQ(m->_v3, Vector3(1, 2, 3));
    EXPECT_EQ(m->_v4, Vector4(1, 2, 3, 4));
    EXPECT_TRUE(Near(math::EulerAngles(m->_rot), {0, 180, 0}));
    EXPECT_EQ(m->_color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(m->_colors, (std::vector<Color>{{0, 0, 0, 0.5f}, {1, 1, 1, 1}}));
    EXPECT_EQ(m->_projectile.path, "templates/Projectile.json");
    EXPECT_EQ(m->_enemy.path, "data/Goblin.json");
    EXPECT_EQ(m->_stats.hp, 10);
    EXPECT_FLOAT_EQ(m->_stats.speed, 1.5f);
    ASSERT_EQ(m->_waves.size(), 2u);
    EXPECT_EQ(m->_waves[1].hp, 2);
    EXPECT_FLOAT_EQ(m->_waves[1].speed, 3.0f);
    EXPECT_EQ(m->_moods, (std::vector<Mood>{Mood::Calm, Mood::Angry}));

    // References: an object, the first component of the field's type, a component by type name.
    EXPECT_EQ(m->_target.Get(), gun);
    // The object holds both a Tracker and a SecondTracker, which tells the two forms of reference
    // apart: one without a component name takes the first match for the field's type, and one with
    // a name takes exactly that component.
    Tracker* first = trackers->GetComponents<Tracker>()[0];
    SecondTracker* second = trackers->GetComponent<SecondTracker>();
    EXPECT_EQ(m->_tracker.Get(), first);
    EXPECT_EQ(m->_tracker->_label, "first");
    EXPECT_EQ(m->_trackerByName.Get(), second);
    EXPECT_EQ(second->_label, "second");  // inherited field
    EXPECT_FALSE(second->Enabled());
    // The third entry is an empty reference that keeps its place in the array; dropping it would
    // shift the indexes of later entries.
    ASSERT_EQ(m->_visuals.size(), 3u);
    EXPECT_EQ(m->_visuals[0].Get(), gun);
    EXPECT_EQ(m->_visuals[1].Get(), trackers);
    EXPECT_FALSE(m->_visuals[2]);

    // A template instance with overrides; the template's own references point into the instance.
    SceneObject* turret = Named(scene, "BossTurret");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->tag, "Turret");
    EXPECT_TRUE(Near(turret->Transform().LocalPosition(), {5, 0, 0}));
    Mover* tm = turret->GetComponent<Mover>();
    ASSERT_NE(tm, nullptr);
    // The override replaces the speed in this instance, while the template's references below are
    // still resolved.
    EXPECT_FLOAT_EQ(tm->_speed, 9.0f);
    ASSERT_TRUE(tm->_target);
    EXPECT_EQ(tm->_target->name, "Loaded");
    EXPECT_EQ(tm->_target->Transform().Parent(), &turret->Transform());
    // Follows the references down two levels: the turret's Mover targets its child "Loaded", and
    // the Mover there targets "Visual", a child of "Loaded". Each target lies inside this
    // instance.
    Mover* nested = tm->_target->GetComponent<Mover>();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->_target->name, "Visual");
    EXPECT_EQ(&nested->_target->Transform().Parent()->SceneObject(), tm->_target.Get());

    // Objects of a file stay under construction: no creation step has run yet.
    EXPECT_TRUE(player->UnderConstruction());
    EXPECT_TRUE(Events().empty());
}

TEST_F(SceneReaderTest, ProblemsAreLoggedWithFileAndPathAndTheRestLoads) {
    Scene& scene = engine.Scenes().CreateScene("Target");
    ASSERT_TRUE(SceneReader::ReadFile("scenes/Warnings.json", scene));
    // The whole list is compared, so order counts. The keys of an object are reported
    // alphabetically, which puts "_spede" before "_speed" and the components before the layer. The
    // missing id 99 comes last although it belongs to objects[0], because references are resolved
    // after all objects have been read.
    const std::vector<std::string> expected = {
        "scenes/Warnings.json: objects[0].components[0]._mood: unknown enum name \"Sleepy\"",
        "scenes/Warnings.json: objects[0].components[0]._spede: unknown field of Mover",
        "scenes/Warnings.json: objects[0].components[0]._speed: expected a number",
        "scenes/Warnings.json: objects[0].components[0]._v3: expected an array of 3 numbers",
        "scenes/Warnings.json: objects[0].components[1]: unknown component type \"NoSuchType\"",
        "scenes/Warnings.json: objects[0].components[2]._value: expected an integer",
        "scenes/Warnings.json: objects[0].layer: unknown layer \"NoSuchLayer\"",
        "scenes/Warnings.json: objects[1].colour: unknown key of an object",
        "scenes/Warnings.json: objects[1].id: duplicate id 1",
        "scenes/Warnings.json: objects[0].components[0]._target: no object with id 99",
    };
    std::vector<std::string> got;
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
        got.push_back(l.text);
    }
    EXPECT_EQ(got, expected);

    // Everything else still loads.
    SceneObject* a = Named(scene, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(Named(scene, "B"), nullptr);
    Mover* m = a->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->_count, 4);
    // A field whose value has the wrong type keeps the value it was constructed with, here zero.
    EXPECT_FLOAT_EQ(m->_speed, 0.0f);
    EXPECT_EQ(m->_v3, Vector3(0));
    Tracker* t = a->GetComponent<Tracker>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_label, "still here");
    // Three entries give two components: the unknown type at index 1 creates nothing, and the
    // Tracker after it still loads.
    EXPECT_EQ(a->Components().size(), 2u);
}

// Reading a file again gives the same objects and the same warnings, and a file that
// changed between reads loads as it is now (a broken edit fails, a mended one loads).
TEST_F(SceneReaderTest, AFileReadAgainLoadsAsItIsNow) {
    const testsupport::TempDir dir("scene-reread");
    const std::string file = (dir.Path() / "Level.json").string();
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next read. Truncating matters because a shorter text would otherwise leave the
    // tail of the longer one behind.
    auto write = [&](const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    // Clearing the log first makes each later count belong to one read.
    auto read = [&](Scene& scene) {
        log.Clear();
        return SceneReader::ReadFile(file, scene);
    };
    auto label = [](Scene& scene) {
        SceneObject* a = Named(scene, "A");
        return a != nullptr && a->GetComponent<Tracker>() ? a->GetComponent<Tracker>()->_label : "<none>";
    };
    // The stray "colour" key is there to cause one warning, which lets the second pass prove that
    // warnings are repeated when an unchanged file is read again.
    const std::string first =
        R"({"objects": [{"name": "A", "colour": 1, "components": [{"type": "Tracker", "_label": "one"}]}]})";
    write(first);
    for (int pass = 0; pass < 2; ++pass) {
        Scene& scene = engine.Scenes().CreateScene("Pass" + std::to_string(pass));
        ASSERT_TRUE(read(scene));
        EXPECT_EQ(label(scene), "one");
        ASSERT_EQ(log.Lines().size(), 1u) << "pass " << pass;
        EXPECT_EQ(log.Lines()[0].text, file + ": objects[0].colour: unknown key of an object");
    }

    // The new text has no "colour" key, so an empty log also shows that no warning from the
    // earlier content is replayed.
    write(R"({"objects": [{"name": "A", "components": [{"type": "Tracker", "_label": "two"}]}]})");
    Scene& edited = engine.Scenes().CreateScene("Edited");
    ASSERT_TRUE(read(edited));
    EXPECT_EQ(label(edited), "two");
    EXPECT_TRUE(log.Lines().empty());

    // The text stops in the middle of the array, so parsing fails before any object is made.
    write(R"({"objects": [)");
    Scene& broken = engine.Scenes().CreateScene("Broken");
    EXPECT_FALSE(read(broken));
    EXPECT_EQ(broken.ObjectCount(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the parser's own wording after it is left open.
    EXPECT_EQ(log.Lines()[0].text.rfind(file + ": not valid JSON: ", 0), 0u) << log.Lines()[0].text;

    // Going back to the first text right after the failure shows that a failed read does not stick
    // to the path.
    write(first);
    Scene& mended = engine.Scenes().CreateScene("Mended");
    ASSERT_TRUE(read(mended));
    EXPECT_EQ(label(mended), "one");
}

struct BadSceneCase {
    const char* name;
    const char* file;
    // With nullptr, file is opened from disk. Otherwise this text is parsed and file serves only
    // as the name shown in messages.
    const char* text;
    const char* error;  // the start of the error line
};

class BadSceneTest : public SceneReaderTest, public ::testing::WithParamInterface<BadSceneCase> {};

// Each failure must return false, add no object and log exactly one line at error level, so that a
// caller can report the file without cleaning up the scene.
TEST_P(BadSceneTest, LeavesTheSceneEmptyWithAnErrorNamingTheFile) {
    const BadSceneCase& c = GetParam();
    Scene& scene = engine.Scenes().CreateScene("Target");
    const bool ok = c.text == nullptr ? SceneReader::ReadFile(c.file, scene)
                                      : SceneReader::ReadText(c.text, c.file, scene);
    EXPECT_FALSE(ok);
    EXPECT_EQ(scene.ObjectCount(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text.rfind(c.error, 0), 0u) << log.Lines()[0].text;
}

// The text "[1, 2]" is valid JSON with an array at the top, so it passes the parser and fails the
// later check for an object, with a different message from Bad.json.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(
        BadSceneCase{"NotJson", "scenes/Bad.json", nullptr, "scenes/Bad.json: not valid JSON: "},
        BadSceneCase{"Missing", "scenes/Missing.json", nullptr, "scenes/Missing.json: scene file not found"},
        BadSceneCase{"NotAnObject", "text.json", "[1, 2]", "text.json: a scene file holds a JSON object"},
        BadSceneCase{"EmptyText", "empty.json", "", "empty.json: not valid JSON: "}),
    testsupport::CaseName());

// Object 1 refers to id 2 before that object has been read, so ids can be looked up only once the
// whole file is in. The same {"ref": 2} gives the object itself for _target and its Tracker for
// _tracker, as the field's type decides.
TEST_F(SceneReaderTest, ReferencesResolveToObjectsDefinedLaterInTheFile) {
    Scene& scene = engine.Scenes().CreateScene("Target");
    ASSERT_TRUE(SceneReader::ReadText(R"({"objects": [
        {"id": 1, "name": "First", "components": [{"type": "Mover", "_target": {"ref": 2}, "_tracker": {"ref": 2}}]},
        {"id": 2, "name": "Second", "components": [{"type": "Tracker"}]}]})",
                                      "inline.json", scene));
    Mover* m = Named(scene, "First")->GetComponent<Mover>();
    EXPECT_EQ(m->_target.Get(), Named(scene, "Second"));
    EXPECT_EQ(m->_tracker.Get(), Named(scene, "Second")->GetComponent<Tracker>());
    EXPECT_TRUE(log.Lines().empty());
}

// Both ids exist, but object 1 has only a Mover, and object 2 has a Tracker where a SecondTracker
// is asked for. The read still succeeds and the reference stays empty. The warning names the
// component only when the file does.
TEST_F(SceneReaderTest, AReferenceToAnObjectWithoutThatComponentIsLogged) {
    Scene& scene = engine.Scenes().CreateScene("Target");
    ASSERT_TRUE(SceneReader::ReadText(R"({"objects": [
        {"id": 1, "name": "First", "components": [{"type": "Mover", "_tracker": {"ref": 1},
                                                   "_trackerByName": {"ref": 2, "component": "SecondTracker"}}]},
        {"id": 2, "name": "Second", "components": [{"type": "Tracker"}]}]})",
                                      "inline.json", scene));
    EXPECT_TRUE(
        log.Contains("inline.json: objects[0].components[0]._tracker: object 1 (\"First\") has no component "
                     "of the field's type",
                     LogLevel::Warning));
    EXPECT_TRUE(
        log.Contains("inline.json: objects[0].components[0]._trackerByName: object 2 (\"Second\") has no "
                     "component SecondTracker",
                     LogLevel::Warning));
    EXPECT_FALSE(Named(scene, "First")->GetComponent<Mover>()->_tracker);
}

struct EnumCase {
    const char* name;
    const char* field;    // "_mood" (named values) or "_plain" (no names)
    // The text is pasted into the scene as it is, so an enum name must bring its own quotes, as
    // "\"Angry\"" does, while a number has none.
    const char* value;    // JSON text
    int expected;         // the field afterwards (it starts at 0)
    const char* warning;  // nullptr: none
};

class EnumFieldTest : public SceneReaderTest, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumFieldTest, WarnsAboutNumbersItsTypeDoesNotName) {
    const EnumCase& c = GetParam();
    Scene& scene = engine.Scenes().CreateScene("Target");
    // For the first case this builds a Mover entry that ends in "_mood": "Angry", placed in
    // objects[0].components[0], which is the path the warnings must show.
    const std::string text = std::string(R"({"objects": [{"name": "M", "components": [{"type": "Mover", ")") +
                             c.field + "\": " + c.value + "}]}]}";
    ASSERT_TRUE(SceneReader::ReadText(text, "inline.json", scene));
    const Mover* m = Named(scene, "M")->GetComponent<Mover>();
    // Both enums are compared as integers, because a value such as 7 has no enumerator to compare
    // with.
    EXPECT_EQ(std::string(c.field) == "_mood" ? static_cast<int>(m->_mood) : static_cast<int>(m->_plain),
              c.expected);
    if (c.warning == nullptr) {
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    } else {
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text,
                  std::string("inline.json: objects[0].components[0].") + c.field + ": " + c.warning);
    }
}

// Mood names only 0 and 1, so 7 and -1 are stored but warned about. The _plain field has no names
// to check against, so 2 passes silently. The value 4294967296 is 2 to the power 32, one more than
// 32 bits can hold; it is refused and the field stays at 0 instead of being cut down to fit.
INSTANTIATE_TEST_SUITE_P(
    Values, EnumFieldTest,
    ::testing::Values(EnumCase{"NamedByName", "_mood", "\"Angry\"", 1, nullptr},
                      EnumCase{"NamedByKnownInteger", "_mood", "1", 1, nullptr},
                      EnumCase{"NamedByUnknownInteger", "_mood", "7", 7, "unknown enum value 7"},
                      EnumCase{"NamedByNegativeInteger", "_mood", "-1", -1, "unknown enum value -1"},
                      EnumCase{"UnnamedByInteger", "_plain", "2", 2, nullptr},
                      EnumCase{"UnnamedOutsideItsType", "_plain", "4294967296", 0, "integer out of range"}),
    testsupport::CaseName());

}  // namespace
