#pragma once
// The "Instance" object of a device class of the phone's Java layer, looked up once: the
// class handle is made and its static "Instance" called on first use, then kept. A class
// that is not registered yet is looked up again at the next use, so that registering the
// device classes after a first query (a library user's start-up order) still takes effect.
#include <memory>
#include <string>

#include "platform/java/AndroidJavaClass.h"

namespace Ombrevale::Native {

class JavaInstance {
public:
    explicit JavaInstance(std::string className) : _className(std::move(className)) {}

    const platform::java::AndroidJavaObject& Get() {
        if (!_javaClass || !_javaClass->IsFound()) {
            _javaClass = std::make_unique<platform::java::AndroidJavaClass>(_className);
            _instance = _javaClass->CallStatic<platform::java::AndroidJavaObject>("Instance");
        }
        return _instance;
    }
    // Forgets the class and its object: the next Get sets them up again (tests).
    void Reset() {
        _javaClass.reset();
        _instance = platform::java::AndroidJavaObject();
    }

private:
    std::string _className;
    std::unique_ptr<platform::java::AndroidJavaClass> _javaClass;
    platform::java::AndroidJavaObject _instance;
};

}  // namespace Ombrevale::Native
