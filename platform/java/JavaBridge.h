#pragma once
// The registry that Java calls are routed through: a Java class name maps to a factory that
// makes its JavaPeer, once, when the class is first looked up. On the desktop,
// RegisterDesktopJavaClasses() registers this system's device classes; tests register fakes.
//
// Missing pieces never stop the app: looking up an unregistered class, calling a method or
// reading a field that the peer lacks, calling on a null object, or a result of another
// type than asked each log an error once per name (see the texts below) and the call
// yields the type's default. A method implementation that throws is logged (every time)
// and yields the default as well.
//
// Texts: "Java class not found: <class>", "Java method not found: <class>.<method>",
// "Java field not found: <class>.<field>", "Java call of <method> on a null object",
// "Java method <class>.<method> returned <kind>, not <kind>", "Java call <class>.<method>
// failed: <what>". Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/java/JavaPeer.h"
#include "platform/java/JavaValue.h"

namespace platform::java {

class JavaBridge {
public:
    using Factory = std::function<std::shared_ptr<JavaPeer>()>;

    // Registers (or replaces, dropping the peer made before) the class of that name.
    static void Register(const std::string& className, Factory factory);
    static void Unregister(const std::string& className);
    static bool IsRegistered(const std::string& className);
    // Drops every registration and forgets which errors were logged (for tests).
    static void Clear();

    // The class's peer, made on first use; nullptr (error logged once) when unregistered.
    static std::shared_ptr<JavaPeer> FindClass(const std::string& className);

    // Calls a method of a peer (nullptr: a null object); nullopt when the call could not be
    // made (logged as above). A void method yields an empty JavaValue.
    static std::optional<JavaValue> Invoke(const std::shared_ptr<JavaPeer>& target, const std::string& method,
                                           const JavaArgs& args);
    // Reads a field of a peer; nullopt when missing (logged as above).
    static std::optional<JavaValue> ReadField(const std::shared_ptr<JavaPeer>& target,
                                              const std::string& field);

    // Logs the text as an error, only the first time this key is seen.
    static void ErrorOnce(const std::string& key, const std::string& text);
};

}  // namespace platform::java
