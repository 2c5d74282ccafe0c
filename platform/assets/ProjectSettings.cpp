/*
 * Reads the project settings from JSON, holds the current ones for the process and applies them to
 * the layers and to scene loading. Read fills a local object and hands it over only at the end, so
 * a failure leaves the caller's object unchanged. Load makes the result current and then calls
 * Apply. A missing file, invalid JSON or a root that is not an object fails the read, while a bad
 * layer or collision pair is skipped with a warning.
 */
#include "platform/assets/ProjectSettings.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace platform {

namespace {

ProjectSettings& CurrentSettings() {
    // Created on first use, so Current() works before any Load. Load assigns into this same
    // object, so a reference from Current() stays valid but sees the new contents.
    static ProjectSettings settings;
    return settings;
}

// A layer named in the file's "layers" (or one of the engine's built-in names), by name or index.
int ReadLayer(const nlohmann::json& j, const ProjectSettings& s, ReadContext& ctx) {
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i >= 0 && i < Layers::count) return static_cast<int>(i);
        ctx.Warn("layer index out of range");
        return -1;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // Names from the file are tried first, so they win over a name that Layers gives to
        // another index.
        for (const auto& [index, n] : s.layers)
            if (n == name) return index;
        for (int i = 0; i < Layers::count; ++i) {
            // A layer that the file renames no longer answers to its former name. If the file
            // calls layer 0 "Ground", only "Ground" finds it. An empty name is kept from matching
            // a layer without a name.
            const bool renamed =
                std::any_of(s.layers.begin(), s.layers.end(), [i](const auto& l) { return l.first == i; });
            if (!renamed && !name.empty() && Layers::LayerToName(i) == name) return i;
        }
        ctx.Warn("unknown layer \"" + name + "\"");
        return -1;
    }
    ctx.Warn("expected a layer name");
    return -1;
}

void ReadLayers(const nlohmann::json& j, ProjectSettings& s, ReadContext& ctx) {
    auto add = [&](long long index, const nlohmann::json& name) {
        if (index < 0 || index >= Layers::count) return ctx.Warn("layer index out of range");
        if (!name.is_string()) return ctx.Warn("expected a layer name");
        // Drops an earlier entry for the same index, so that each index occurs once. The keys "08"
        // and "8" both parse to 8, and the one visited last stays.
        s.layers.erase(
            std::remove_if(s.layers.begin(), s.layers.end(), [&](const auto& l) { return l.first == index; }),
            s.layers.end());
        s.layers.emplace_back(static_cast<int>(index), name.get<std::string>());
    };
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope sc(ctx, it.key());
            char* end = nullptr;
            const long long index = std::strtoll(it.key().c_str(), &end, 10);
            // The end pointer rejects keys such as "8x". The empty key needs its own test, because
            // strtoll then stops at the terminator too. A number too large for long long is
            // clamped, and add rejects it as out of range.
            if (it.key().empty() || *end != '\0') {
                ctx.Warn("expected a layer index");
                continue;
            }
            add(index, it.value());
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope sc(ctx, i);
            // In an array the position is the index, and an empty string skips it without a
            // warning: ["", "", "Water"] names only layer 2.
            if (j[i].is_string() && j[i].get<std::string>().empty()) continue;
            add(static_cast<long long>(i), j[i]);
        }
    } else {
        ctx.Warn("expected an object of index -> name");
    }
    // Array entries arrive in order, but object keys are visited as text, where "10" comes before
    // "8".
    std::sort(s.layers.begin(), s.layers.end());
}

}  // namespace

bool ProjectSettings::Read(const std::string& file, ProjectSettings& out) {
    std::string text;
    if (!AtomicFile::Read(SceneReader::AssetFile(file), text)) {
        Log::Error(file + ": project settings not found");
        return false;
    }
    nlohmann::json root;
    if (std::string error; !SceneReader::ParseJson(text, root, error)) {
        Log::Error(file + ": not valid JSON: " + error);
        return false;
    }
    if (!root.is_object()) {
        Log::Error(file + ": project settings hold a JSON object");
        return false;
    }
    ProjectSettings s;
    s.path = file;
    ReadContext ctx(file);
    // Layers first: the collision pairs name them.
    if (auto l = root.find("layers"); l != root.end()) {
        ReadContext::Scope sc(ctx, "layers");
        ReadLayers(*l, s, ctx);
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        ReadContext::Scope sc(ctx, key);
        if (key == "layers") continue;
        if (key == "scenes") {
            FieldCodec<std::vector<std::string>>::Read(s.scenes, it.value(), ctx);
        } else if (key == "tags") {
            FieldCodec<std::vector<std::string>>::Read(s.tags, it.value(), ctx);
        } else if (key == "installers") {
            FieldCodec<std::vector<std::string>>::Read(s.installers, it.value(), ctx);
        } else if (key == "ignoredCollisions") {
            if (!it.value().is_array()) {
                ctx.Warn("expected an array of layer pairs");
                continue;
            }
            for (std::size_t i = 0; i < it.value().size(); ++i) {
                ReadContext::Scope ps(ctx, i);
                const nlohmann::json& pair = it.value()[i];
                if (!pair.is_array() || pair.size() != 2) {
                    ctx.Warn("expected a pair of layers");
                    continue;
                }
                // Both names are read before either result is tested, so two bad names give two
                // warnings. A -1 on either side drops the pair.
                const int a = ReadLayer(pair[0], s, ctx);
                const int b = ReadLayer(pair[1], s, ctx);
                if (a >= 0 && b >= 0) s.ignoredCollisions.emplace_back(a, b);
            }
        } else {
            ctx.Warn("unknown key of the project settings");
        }
    }
    out = std::move(s);
    return true;
}

bool ProjectSettings::Load(const std::string& file) {
    ProjectSettings s;
    if (!Read(file, s)) return false;
    CurrentSettings() = std::move(s);
    CurrentSettings().Apply();
    return true;
}

const ProjectSettings& ProjectSettings::Current() { return CurrentSettings(); }

void ProjectSettings::Apply() const {
    // Starting from the defaults keeps names and ignored pairs of earlier settings from staying in
    // force.
    Layers::ResetToDefaults();
    for (const auto& [index, name] : layers) Layers::SetName(index, name);
    for (const auto& [a, b] : ignoredCollisions) Layers::SetCollide(a, b, false);
    // Without a current engine only the layers are applied, and the scene reader has to be
    // installed later through InstallSceneReader.
    if (Engine::HasCurrent()) InstallSceneReader(Engine::Current().Scenes());
}

void ProjectSettings::InstallSceneReader(SceneManager& sceneManager) const {
    // The lambda holds its own copy of the scene paths, so it does not depend on this object's
    // lifetime. A later change to scenes takes effect only after another install. An index outside
    // the list returns false without reading a file.
    sceneManager.SetSceneReader(
        [files = scenes](int buildIndex, Scene& scene) {
            if (buildIndex < 0 || buildIndex >= static_cast<int>(files.size())) return false;
            return SceneReader::ReadFile(files[buildIndex], scene);
        },
        SceneCount());
}

int ProjectSettings::BuildIndexOf(const std::string& pathOrName) const {
    // The first match wins: with a/Main.json before b/Main.json, "Main" gives the index of the
    // former, and only the full path finds the latter.
    for (int i = 0; i < SceneCount(); ++i)
        if (scenes[i] == pathOrName || std::filesystem::path(scenes[i]).stem().string() == pathOrName)
            return i;
    return -1;
}

bool ProjectSettings::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace platform
