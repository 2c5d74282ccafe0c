/*
 * Builds an action asset from JSON and answers lookups over its maps. FromJson checks and parses
 * the text, then adds maps, their actions and bindings, and the control schemes through the same
 * calls that code can use; a failure surfaces as std::invalid_argument and no asset is returned.
 * The asset owns its maps, and most other methods walk _maps in the order they were added, so that
 * order decides which match wins. Mask and device changes are stored here and then announced to
 * each map.
 */
#include "platform/input/InputActionAsset.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/JsonLimits.h"
#include "platform/input/InputPath.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// FromJson recognizes errors raised here by this exact prefix, so the two texts have to change
// together.
[[noreturn]] void Fail(const std::string& reason) {
    throw std::invalid_argument("Invalid input action asset: " + reason);
}

const Json& RequireObject(const Json& j, const std::string& what) {
    if (!j.is_object()) Fail(what + " is not an object");
    return j;
}

// A missing key and an explicit null are treated alike: an empty string, or an error when
// required. A value of another type is an error, never converted. Required asks only for presence,
// so "" gets through; AddActionMap turns away an empty map name itself.
std::string String(const Json& obj, const char* key, const std::string& where, bool required = false) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        if (required) Fail(where + " has no \"" + key + "\"");
        return {};
    }
    if (!it->is_string()) Fail("\"" + std::string(key) + "\" of " + where + " is not a string");
    return it->get<std::string>();
}

// Missing or null reads as false; a number or a string such as "true" is refused.
bool Bool(const Json& obj, const char* key, const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return false;
    if (!it->is_boolean()) Fail("\"" + std::string(key) + "\" of " + where + " is not true or false");
    return it->get<bool>();
}

// Null means there is no list, and callers then skip the section. Otherwise the pointer refers
// into the parsed document and is good only as long as that lives.
const Json* Array(const Json& obj, const char* key, const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_array()) Fail("\"" + std::string(key) + "\" of " + where + " is not a list");
    return &*it;
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json) {
    Json root;
    // Nesting is measured on the raw text, before the parser builds a tree from it.
    if (std::string deep = platform::JsonLimits::CheckDepth(json); !deep.empty())
        Fail("not JSON (" + deep + ")");
    try {
        root = Json::parse(json);
    } catch (const Json::exception& e) {
        // Numbers out of range are the library's out_of_range, not a parse_error.
        Fail("not JSON (" + platform::JsonLimits::Cut(e.what()) + ")");
    }
    RequireObject(root, "the asset");
    // The asset is held by a unique_ptr while it is filled, so a throw halfway through frees the
    // maps added so far.
    auto asset = std::make_unique<InputActionAsset>(String(root, "name", "the asset"));
    try {
        if (const Json* maps = Array(root, "maps", "the asset")) {
            for (const Json& m : *maps) {
                RequireObject(m, "a map");
                const std::string mapName = String(m, "name", "a map", true);
                const std::string where = "map '" + mapName + "'";
                InputActionMap& map = asset->AddActionMap(mapName, String(m, "id", where));
                // Actions are read before bindings whatever their order in the file, so a map's
                // actions exist by the time a binding refers to one.
                if (const Json* actions = Array(m, "actions", where)) {
                    for (const Json& a : *actions) {
                        RequireObject(a, "an action of " + where);
                        const std::string name = String(a, "name", "an action of " + where, true);
                        const std::string aw = "action '" + name + "'";
                        const std::string typeText = String(a, "type", aw);
                        // An action without a type is a Value action. An unknown type throws from
                        // the parser without the asset prefix; the handler at the end adds it.
                        const InputActionType type =
                            typeText.empty() ? InputActionType::Value : ParseInputActionType(typeText);
                        InputAction& action = map.AddAction(name, type, String(a, "id", aw),
                                                            String(a, "expectedControlType", aw),
                                                            Bool(a, "initialStateCheck", aw));
                        action.processors = String(a, "processors", aw);
                        action.interactions = String(a, "interactions", aw);
                    }
                }
                if (const Json* bindings = Array(m, "bindings", where)) {
                    for (const Json& b : *bindings) {
                        const std::string bw = "a binding of " + where;
                        RequireObject(b, bw);
                        InputBinding binding;
                        binding.name = String(b, "name", bw);
                        binding.id = String(b, "id", bw);
                        binding.path = String(b, "path", bw);
                        binding.interactions = String(b, "interactions", bw);
                        binding.processors = String(b, "processors", bw);
                        binding.groups = String(b, "groups", bw);
                        binding.action = String(b, "action", bw);
                        binding.isComposite = Bool(b, "isComposite", bw);
                        binding.isPartOfComposite = Bool(b, "isPartOfComposite", bw);
                        map.AddBinding(std::move(binding));
                    }
                }
            }
        }
        if (const Json* schemes = Array(root, "controlSchemes", "the asset")) {
            for (const Json& s : *schemes) {
                RequireObject(s, "a control scheme");
                InputControlScheme scheme;
                scheme.name = String(s, "name", "a control scheme", true);
                const std::string sw = "control scheme '" + scheme.name + "'";
                scheme.bindingGroup = String(s, "bindingGroup", sw);
                if (const Json* devices = Array(s, "devices", sw)) {
                    for (const Json& d : *devices) {
                        RequireObject(d, "a device of " + sw);
                        InputControlScheme::DeviceRequirement r;
                        r.controlPath = String(d, "devicePath", "a device of " + sw);
                        r.isOptional = Bool(d, "isOptional", sw);
                        r.isOR = Bool(d, "isOR", sw);
                        scheme.deviceRequirements.push_back(std::move(r));
                    }
                }
                asset->AddControlScheme(std::move(scheme));
            }
        }
    } catch (const std::invalid_argument& e) {
        // Errors from Fail already carry the prefix and go on unchanged, while those of other
        // calls are wrapped. An unknown type 'Foo' thus ends as "Invalid input action asset:
        // Unknown input action type 'Foo'".
        const std::string text = e.what();
        if (text.rfind("Invalid input action asset: ", 0) == 0) throw;
        Fail(text);
    }
    return asset;
}

InputActionAsset::InputActionAsset(std::string name) : _name(std::move(name)) {}

InputActionAsset::~InputActionAsset() = default;

// The pointers refer to the maps' own bindings and are not copies. They come map after map, the
// same order in which FindBinding counts its index.
std::vector<const InputBinding*> InputActionAsset::Bindings() const {
    std::vector<const InputBinding*> out;
    for (const auto& m : _maps)
        for (const auto& b : m->Bindings()) out.push_back(&b);
    return out;
}

InputActionMap& InputActionAsset::AddActionMap(std::string name, std::string id) {
    if (name.empty())
        throw std::invalid_argument("An action map in input action asset '" + _name + "' has no name");
    // Names must differ by more than case, because FindActionMap ignores case and could otherwise
    // never reach the second map by name.
    for (const auto& m : _maps)
        if (inputpath::EqualsIgnoreCase(m->Name(), name))
            throw std::invalid_argument("Duplicate action map '" + name + "' in input action asset '" +
                                        _name + "'");
    // Each map is allocated on its own, so references handed out earlier stay good when the vector
    // grows. The map also receives this asset's address.
    _maps.push_back(std::make_unique<InputActionMap>(std::move(name), std::move(id), this));
    return *_maps.back();
}

void InputActionAsset::AddControlScheme(InputControlScheme scheme) {
    _controlSchemes.push_back(std::move(scheme));
}

// All names are tried before any id, so a map whose name equals another map's id wins. Braces are
// stripped from both ids before they are compared, and maps without an id are left out. An empty
// text matches nothing.
InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    if (!nameOrId.empty()) {
        for (const auto& m : _maps)
            if (inputpath::EqualsIgnoreCase(m->Name(), nameOrId)) return m.get();
        const auto id = inputpath::StripBraces(nameOrId);
        for (const auto& m : _maps)
            if (!m->Id().empty() && inputpath::StripBraces(m->Id()) == id) return m.get();
    }
    if (throwIfNotFound)
        throw std::invalid_argument("No action map '" + std::string(nameOrId) + "' in input action asset '" +
                                    _name + "'");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // Only the first slash splits: "Player/Move" looks for "Move" in the map "Player", and "A/B/C"
    // for "B/C" in "A". Without a slash, the first map that has a match wins.
    const auto slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash)))
            found = map->FindAction(nameOrId.substr(slash + 1));
    } else {
        for (const auto& m : _maps)
            if ((found = m->FindAction(nameOrId)) != nullptr) break;
    }
    if (found == nullptr && throwIfNotFound)
        throw std::invalid_argument("No action '" + std::string(nameOrId) + "' in input action asset '" +
                                    _name + "'");
    return found;
}

// The index counts across the whole asset. If the first map has 3 bindings and the match is at 1
// in the second, the result is 3 + 1 = 4. With no match, action is set to null and the result is
// -1.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    int offset = 0;
    for (const auto& m : _maps) {
        const int i = m->FindBinding(mask, action);
        if (i >= 0) return offset + i;
        offset += static_cast<int>(m->Bindings().size());
    }
    action = nullptr;
    return -1;
}

// Compares the address of the action's map, not names, so an equally named action of another asset
// does not count.
bool InputActionAsset::Contains(const InputAction& action) const {
    for (const auto& m : _maps)
        if (m.get() == &action.ActionMap()) return true;
    return false;
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    // Stored before the loop, so that whatever the maps read back from the asset already reflects
    // the new mask.
    _bindingMask = std::move(mask);
    for (auto& m : _maps) m->ReResolveIfEnabled();
}

// The optional keeps "no device list set" apart from a list that is empty.
void InputActionAsset::SetDevices(std::optional<std::vector<const InputDevice*>> devices) {
    _devices = std::move(devices);
    for (auto& m : _maps) m->ReResolveIfEnabled();
}

void InputActionAsset::Enable() {
    for (auto& m : _maps) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : _maps) m->Disable();
}

// One enabled map is enough; an asset without maps reports false.
bool InputActionAsset::Enabled() const {
    for (const auto& m : _maps)
        if (m->Enabled()) return true;
    return false;
}

InputActionAsset::iterator::iterator(const std::vector<std::unique_ptr<InputActionMap>>* maps,
                                     std::size_t map)
    : _maps(maps), _map(map) {
    // Moves a begin position past leading maps without actions, so that it can be dereferenced at
    // once if there is any action.
    SkipEmpty();
}

// Stops at the next existing action or at the end. With maps of 2, 0 and 1 actions, stepping past
// the second action skips the empty map and lands on action 0 of the third. Resetting _action each
// time leaves the end as one single position: the map count with action 0.
void InputActionAsset::iterator::SkipEmpty() {
    while (_map < _maps->size() && _action >= (*_maps)[_map]->Actions().size()) {
        ++_map;
        _action = 0;
    }
}

InputActionAsset::iterator& InputActionAsset::iterator::operator++() {
    ++_action;
    SkipEmpty();
    return *this;
}

}  // namespace platform
