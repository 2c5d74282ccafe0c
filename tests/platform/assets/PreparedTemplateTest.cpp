// Instances made after the first two of a template come from its prepared form: they must be
// the objects that reading the file makes, with references into their own instance.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/assets/AssetsFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Floats by their bits, so that a copied value and a read one must agree exactly.
std::string Bits(const float* f, int n) {
    std::string out;
    char buffer[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(f[i]));
        out += buffer;
    }
    return out;
}

// Everything reading gives an instance, in the order its objects were made: names, tags,
// layers, activity, local poses, components with their enabled flags and fields, and where
// each reference points (by the object's place in this instance; "parent" for the object it
// was placed under, "outside" for any other).
std::string Describe(const Scene& scene, int firstObject, const SceneObject& parent) {
    std::unordered_map<const SceneObject*, int> place;
    for (int i = firstObject; i < scene.ObjectCount(); ++i)
        place.emplace(scene.Objects()[static_cast<std::size_t>(i)].get(), i - firstObject);
    auto where = [&](const SceneObject* o) {
        if (o == nullptr) return std::string("none");
        if (o == &parent) return std::string("parent");
        auto it = place.find(o);
        return it == place.end() ? std::string("outside") : "#" + std::to_string(it->second);
    };
    std::ostringstream out;
    for (int i = firstObject; i < scene.ObjectCount(); ++i) {
        const SceneObject& o = *scene.Objects()[static_cast<std::size_t>(i)];
        const Transform& t = o.Transform();
        const Vector3 p = t.LocalPosition(), s = t.LocalScale();
        const Quaternion q = t.LocalRotation();
        const float rotation[] = {q.w, q.x, q.y, q.z};
        out << "#" << i - firstObject << " " << o.name << " tag=" << o.tag << " layer=" << o.layer
            << " active=" << o.ActiveSelf()
            << " parent=" << where(t.Parent() ? &t.Parent()->SceneObject() : nullptr) << "\n  pose "
            << Bits(&p.x, 3) << "| " << Bits(rotation, 4) << "| " << Bits(&s.x, 3) << "\n";
        for (const auto& c : o.Components()) {
            const TypeInfo* info = TypeRegistry::Of(*c);
            out << "  " << info->name << " enabled=" << c->Enabled() << " "
                << info->WriteFields(info->ObjectOf(*c)) << "\n";
            if (const auto* m = dynamic_cast<const Mover*>(c.get())) {
                out << "    refs " << where(m->_target.Get()) << " "
                    << where(m->_tracker ? &m->_tracker->SceneObject() : nullptr) << " "
                    << where(m->_trackerByName ? &m->_trackerByName->SceneObject() : nullptr) << " ";
                for (const auto& v : m->_visuals) out << where(v.Get()) << " ";
                out << "\n";
            }
        }
    }
    return out.str();
}

struct InstanceCase {
    const char* name;
    const char* path;
};

class PreparedTemplateTest : public AssetsTest, public ::testing::WithParamInterface<InstanceCase> {
protected:
    PreparedTemplateTest() : _scene(engine.Scenes().CreateScene("Game")) {}

    // Instantiates the template under a parent of its own; the description of what was made
    // and the creation steps it ran.
    std::pair<std::string, std::vector<std::string>> Instance(const std::string& path) {
        SceneObject& parent = SceneObject::Create("Parent");
        const int first = _scene.ObjectCount();
        Events().clear();
        EXPECT_NE(Templates::Instantiate(TemplateRef(path), &parent.Transform()), nullptr);
        return {Describe(_scene, first, parent), Events()};
    }

    Scene& _scene;
};

// The first instance is read, the second read and recorded, the rest built from the record.
TEST_P(PreparedTemplateTest, LaterInstancesAreTheObjectsTheReadMakes) {
    const auto read = Instance(GetParam().path);
    for (int i = 1; i < 4; ++i) {
        const auto made = Instance(GetParam().path);
        EXPECT_EQ(made.first, read.first) << "instance " << i;
        EXPECT_EQ(made.second, read.second) << "instance " << i;
    }
    EXPECT_EQ(read.first.find("outside"), std::string::npos) << read.first;
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Templates, PreparedTemplateTest,
                         ::testing::Values(InstanceCase{"Plain", "templates/Projectile.json"},
                                           InstanceCase{"EveryKindOfField", "templates/Everything.json"},
                                           InstanceCase{"PlacesATemplate", "templates/Turret.json"},
                                           InstanceCase{"Derived", "templates/Armoured.json"},
                                           InstanceCase{"DerivedFromDerived", "templates/Heavy.json"},
                                           InstanceCase{"PlacesADerivedTemplate", "templates/Battery.json"}),
                         testsupport::CaseName());

class PreparedTemplateFileTest : public AssetsTest {
protected:
    PreparedTemplateFileTest() { engine.Scenes().CreateScene("Game"); }
};

// A template whose read warns is read at every instance, so each one reports it and gets
// the rest of its fields.
TEST_F(PreparedTemplateFileTest, ATemplateWithABadFieldWarnsAtEveryInstance) {
    for (int i = 0; i < 4; ++i) {
        SceneObject* root = Templates::Instantiate(TemplateRef("templates/BadField.json"));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetComponent<Mover>()->_count, 2);
        EXPECT_EQ(root->GetComponent<Mover>()->_speed, 0.0f);
    }
    EXPECT_EQ(log.Count("templates/BadField.json: components[0]._speed: expected a number"), 4);
    EXPECT_EQ(log.Lines().size(), 4u);
}

// The prepared form goes with the parse it came from: an edited file is seen once the cache
// is cleared, at every instance.
TEST_F(PreparedTemplateFileTest, AnEditedFileIsSeenAfterTheCacheIsCleared) {
    testsupport::TempDir dir("prepared-template");
    std::filesystem::create_directories(dir / "templates");
    const auto write = [&](const char* label) {
        std::ofstream(dir / "templates/Edited.json")
            << R"({ "name": "Edited", "components": [ { "type": "Tracker", "_label": ")" << label
            << R"(" } ] })";
    };
    Application::SetAssetsPath(dir.String());
    auto labels = [] {
        std::string out;
        for (int i = 0; i < 4; ++i) {
            SceneObject* root = Templates::Instantiate(TemplateRef("templates/Edited.json"));
            out += root != nullptr ? root->GetComponent<Tracker>()->_label + " " : "none ";
        }
        return out;
    };
    write("one");
    EXPECT_EQ(labels(), "one one one one ");
    write("two");
    EXPECT_EQ(labels(), "one one one one ");  // parsed files are kept until the cache is cleared
    Templates::ClearCache();
    EXPECT_EQ(labels(), "two two two two ");
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
}

}  // namespace
