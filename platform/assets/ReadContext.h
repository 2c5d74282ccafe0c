#pragma once
// The state of one read of a JSON file into objects: the file name and the JSON path for
// messages, the objects by local id, and the references that resolve once every object
// exists.
//
// Every problem found while reading is a warning naming the file and the path, e.g.
//   scenes/Main.json: objects[2].components[0]._speed: expected a number
// and the read goes on with the rest. Keys in the path are cut to 64 bytes and messages to
// 800 (JsonLimits::Cut), so that outside text never makes a line huge.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class SceneObject;

class ReadContext {
public:
    explicit ReadContext(std::string file, bool allowReferences = false);

    const std::string& File() const { return _file; }

    // The JSON path, e.g. "objects[2].components[0]._speed".
    void Push(std::string_view key);
    void PushIndex(std::size_t index);
    void Pop();
    std::string Path() const;

    // Pushes on construction, pops on destruction.
    class Scope {
    public:
        Scope(ReadContext& ctx, std::string_view key) : _ctx(ctx) { _ctx.Push(key); }
        Scope(ReadContext& ctx, std::size_t index) : _ctx(ctx) { _ctx.PushIndex(index); }
        ~Scope() { _ctx.Pop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& _ctx;
    };

    // Logs "<file>: <path>: <message>" as a warning ("<file>: <message>" at the root).
    void Warn(std::string_view message);
    int WarningCount() const { return _warnings; }

    // References to objects by local id (scenes and templates; data assets have none).
    bool AllowsReferences() const { return _allowReferences; }
    // False (and a warning) when the id is already taken by another object.
    bool AddObject(std::int64_t id, SceneObject& object);
    // Makes the objects of another read known here by their ids (a derived template's
    // overrides name the objects of its base).
    void AdoptObjects(const ReadContext& other);
    SceneObject* FindObject(std::int64_t id) const;

    // Runs `resolve` in ResolveReferences, with the current path restored for its warnings.
    void DeferReference(std::function<void(ReadContext&)> resolve);
    // References deferred and not resolved yet (a read that added one refers to objects).
    std::size_t DeferredCount() const { return _deferred.size(); }
    // Resolves every deferred reference (once every object exists).
    void ResolveReferences();

private:
    std::string _file;
    bool _allowReferences;
    static constexpr std::size_t maxKeyChars = 64;
    // The path so far, and where each open scope's part of it starts.
    std::string _path;
    std::vector<std::size_t> _marks;
    std::optional<std::string> _pathOverride;
    int _warnings = 0;
    std::unordered_map<std::int64_t, SceneObject*> _objects;
    struct Deferred {
        std::string path;
        std::function<void(ReadContext&)> resolve;
    };
    std::vector<Deferred> _deferred;
};

}  // namespace platform
