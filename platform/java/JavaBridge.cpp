/*
 * Keeps one process-wide table of Java class names and the factories that make their peers, and
 * carries out calls and field reads on those peers. FindClass makes a peer on first lookup and
 * hands out the same one afterwards; Invoke and ReadField then work on it. A missing class, method
 * or field is logged and comes back as null or nullopt, so callers must check the result.
 */
#include "platform/java/JavaBridge.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/java/JavaConvert.h"

namespace platform::java {

namespace {

struct ClassEntry {
    JavaBridge::Factory factory;
    std::shared_ptr<JavaPeer> peer;  // made on first lookup
};

struct Registry {
    std::unordered_map<std::string, ClassEntry> classes;
    std::unordered_set<std::string> reported;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

const char* JavaKindName(const JavaValue& value) {
    // Indexed by value.index(), so the order must match that of JavaValue's alternatives.
    static const char* const names[] = {"void",  "boolean", "int",    "long",
                                        "float", "double",  "String", "Object"};
    return names[value.index()];
}

void JavaBridge::Register(const std::string& className, Factory factory) {
    // Registering a name again replaces the entry and drops its peer, so the next lookup uses the
    // new factory; handles made earlier keep the old peer.
    TheRegistry().classes[className] = ClassEntry{std::move(factory), nullptr};
}

void JavaBridge::Unregister(const std::string& className) { TheRegistry().classes.erase(className); }

bool JavaBridge::IsRegistered(const std::string& className) {
    return TheRegistry().classes.count(className) != 0;
}

void JavaBridge::Clear() {
    // Moved out first: a peer's destructor may use the bridge.
    auto classes = std::move(TheRegistry().classes);
    // A moved-from map is not guaranteed to be empty.
    TheRegistry().classes.clear();
    TheRegistry().reported.clear();
    classes.clear();
}

std::shared_ptr<JavaPeer> JavaBridge::FindClass(const std::string& className) {
    auto& classes = TheRegistry().classes;
    auto it = classes.find(className);
    if (it == classes.end()) {
        ErrorOnce("class:" + className, "Java class not found: " + className);
        return nullptr;
    }
    if (!it->second.peer) {
        std::shared_ptr<JavaPeer> made;
        if (it->second.factory) made = it->second.factory();
        // The factory may have changed the registry; look the entry up again.
        it = classes.find(className);
        // The class was unregistered while its factory ran: the caller still gets the peer, but it
        // is not stored.
        if (it == classes.end()) return made;
        // A null result is not stored, so each later lookup runs the factory again; only the error
        // is held to once.
        if (!made) {
            ErrorOnce("class:" + className, "Java class not found: " + className);
            return nullptr;
        }
        it->second.peer = std::move(made);
    }
    return it->second.peer;
}

std::optional<JavaValue> JavaBridge::Invoke(const std::shared_ptr<JavaPeer>& target,
                                            const std::string& method, const JavaArgs& args) {
    if (!target) {
        ErrorOnce("null:" + method, "Java call of " + method + " on a null object");
        return std::nullopt;
    }
    const JavaPeer::Method* m = target->FindMethod(method);
    // An empty function counts as missing too, since calling it would throw.
    if (m == nullptr || !*m) {
        const std::string where = target->ClassName() + "." + method;
        ErrorOnce("method:" + where, "Java method not found: " + where);
        return std::nullopt;
    }
    const JavaPeer::Method call = *m;  // the method may redefine itself
    // An exception from the method ends here as nullopt and is logged each time it happens, unlike
    // the lookup errors.
    try {
        return call(args);
    } catch (const std::exception& e) {
        Log::Error("Java call " + target->ClassName() + "." + method + " failed: " + e.what());
    } catch (...) {
        Log::Error("Java call " + target->ClassName() + "." + method + " failed: unknown error");
    }
    return std::nullopt;
}

std::optional<JavaValue> JavaBridge::ReadField(const std::shared_ptr<JavaPeer>& target,
                                               const std::string& field) {
    if (!target) {
        ErrorOnce("null:" + field, "Java call of " + field + " on a null object");
        return std::nullopt;
    }
    const JavaValue* v = target->FindField(field);
    if (v == nullptr) {
        const std::string where = target->ClassName() + "." + field;
        ErrorOnce("field:" + where, "Java field not found: " + where);
        return std::nullopt;
    }
    return *v;
}

void JavaBridge::ErrorOnce(const std::string& key, const std::string& text) {
    // insert gives true only for a key not seen since the last Clear, so repeats stay silent.
    if (TheRegistry().reported.insert(key).second) Log::Error(text);
}

namespace detail {

void ReportResultMismatch(const std::string& where, const JavaValue& value, const char* wanted) {
    const char* got = JavaKindName(value);
    // The wanted type is part of the key, so a method read as two wrong types is reported once for
    // each.
    JavaBridge::ErrorOnce(std::string("result:") + where + ":" + wanted,
                          "Java method " + where + " returned " + got + ", not " + wanted);
}

}  // namespace detail

}  // namespace platform::java
