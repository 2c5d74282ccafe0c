/*
 * Loads data assets from the fixture folder and checks both the object returned and the lines
 * logged. A load goes by resource name, by file path or through an AssetRef. The type comes from
 * the file or, if the file names none, from the caller. A failed load gives null, so the captured
 * log is what tells a quiet miss from a reported error.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetRef.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "tests/platform/assets/AssetsFixture.h"
#include "tests/support/CaseName.h"

using namespace platform;

namespace {

class DataAssetsTest : public AssetsTest {};

TEST_F(DataAssetsTest, LoadsByPathFromResourcesAndCaches) {
    auto settings = Resources::Load<EnemyData>("Test/Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->hitPoints, 42);
    EXPECT_EQ(settings->assetPath, "Resources/Test/Settings.json");
    EXPECT_EQ(settings->typeName, "EnemyData");
    // The same pointer means that the second load was answered from the cache; after ClearCache
    // the file is read again into a new object.
    EXPECT_EQ(Resources::Load<EnemyData>("Test/Settings"), settings);
    Resources::ClearCache();
    EXPECT_NE(Resources::Load<EnemyData>("Test/Settings"), settings);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataAssetsTest, AMissingAssetReturnsNullWithoutAMessage) {
    EXPECT_EQ(Resources::Load<EnemyData>("Test/Missing"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

struct BadAssetCase {
    const char* name;
    const char* path;
    // Only the start of the message, because a JSON error goes on with details that the test does
    // not fix.
    const char* error;
};
class BadAssetTest : public DataAssetsTest, public ::testing::WithParamInterface<BadAssetCase> {};

TEST_P(BadAssetTest, ReturnsNullAndLogsTheFile) {
    EXPECT_EQ(Resources::Load<EnemyData>(GetParam().path), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    EXPECT_EQ(log.Lines()[0].text.rfind(GetParam().error, 0), 0u) << log.Lines()[0].text;
    // Reported once: the failure is remembered.
    EXPECT_EQ(Resources::Load<EnemyData>(GetParam().path), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadAssetTest,
    ::testing::Values(BadAssetCase{"NotJson", "Test/Broken", "Resources/Test/Broken.json: not valid JSON: "},
                      BadAssetCase{
                          "UnknownType", "Test/NotEnemy",
                          "Resources/Test/NotEnemy.json: type: unknown data asset type \"Tracker\""}),
    testsupport::CaseName());

// A data asset type that no file registers.
class UnregisteredData final : public DataAsset {};

TEST_F(DataAssetsTest, AFileThatNamesNoTypeNeedsARegisteredType) {
    EXPECT_EQ(DataAssets::Load<UnregisteredData>("data/Untyped.json"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    const std::string& text = log.Lines()[0].text;
    EXPECT_EQ(text.rfind("data/Untyped.json: ", 0), 0u) << text;
    EXPECT_NE(text.find("UnregisteredData is not a registered data asset type"), std::string::npos) << text;
    // The failure is the caller's, not the file's: the file still loads as a registered type.
    auto asset = DataAssets::Load<EnemyData>("data/Untyped.json");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->hitPoints, 5);
}

TEST_F(DataAssetsTest, FieldsAssetReferencesAndDerivedTypes) {
    auto goblin = DataAssets::Load<EnemyData>("data/Goblin.json");
    ASSERT_NE(goblin, nullptr);
    EXPECT_EQ(goblin->hitPoints, 3);
    EXPECT_FLOAT_EQ(goblin->speed, 1.25f);
    EXPECT_EQ(goblin->tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(goblin->mood, Mood::Angry);
    EXPECT_EQ(goblin->tags, (std::vector<std::string>{"small", "green"}));

    // The referenced file names a derived type: loaded as that type, with the base's fields.
    auto ogre = goblin->next.Get();
    ASSERT_NE(ogre, nullptr);
    auto boss = std::dynamic_pointer_cast<BossData>(ogre);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->hitPoints, 30);
    EXPECT_EQ(boss->phases, 3);
    // The file was first loaded through goblin's reference, as an EnemyData. Asking for BossData
    // by path must find that same object, so one file gives one object whichever type asks for it.
    EXPECT_EQ(DataAssets::Load<BossData>("data/Ogre.json"), boss);

    // Asking for the derived type of a base-type file fails with a message.
    EXPECT_EQ(DataAssets::Load<BossData>("data/Goblin.json"), nullptr);
    EXPECT_TRUE(log.Contains("data/Goblin.json: is a EnemyData, not a BossData", LogLevel::Error));
}

TEST_F(DataAssetsTest, AnUntypedFileUsesTheRequestedTypeAndLogsBadFields) {
    // A bad field costs a warning, not the asset: `size` and `speed` are reported while hitPoints
    // is still read.
    auto asset = DataAssets::Load<EnemyData>("data/Untyped.json");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->hitPoints, 5);
    EXPECT_TRUE(log.Contains("data/Untyped.json: size: unknown field of EnemyData", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("data/Untyped.json: speed: expected a number", LogLevel::Warning));
}

TEST_F(DataAssetsTest, AnAssetRefToAMissingFileLogsAndReturnsNull) {
    // An unset reference is an ordinary empty value and stays silent. One that names an absent
    // file logs an error, where Resources::Load of a missing name logs nothing.
    AssetRef<EnemyData> unset;
    EXPECT_EQ(unset.Get(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    AssetRef<EnemyData> missing("data/Nothing.json");
    EXPECT_EQ(missing.Get(), nullptr);
    EXPECT_TRUE(log.Contains("Data asset not found: data/Nothing.json", LogLevel::Error));
}

TEST_F(DataAssetsTest, ReferencesToSceneObjectsAreRefusedInDataAssets) {
    struct Holder : DataAsset {
        Ref<SceneObject> target;
        static void Reflect(Fields<Holder>& f) { f.Field("target", &Holder::target); }
    };
    // Has to come before Of<Holder>() below, which looks up the type's registered info.
    TypeRegistry::Register<Holder>("RefHolder");
    // An inline file through the loader's untyped entry.
    ReadContext ctx("inline.json");
    // The object is filled directly from parsed text; "inline.json" is only the name that messages
    // begin with.
    Holder h;
    TypeRegistry::Of<Holder>()->ReadFields(&h, nlohmann::json::parse(R"({"target": {"ref": 1}})"), ctx);
    EXPECT_TRUE(log.Contains("inline.json: target: references to scene objects are not allowed here",
                             LogLevel::Warning));
    // The refused reference stays empty.
    EXPECT_FALSE(h.target);
}

}  // namespace
