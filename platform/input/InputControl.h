#pragma once
// One readable value of an input device: a button (0 or 1, read as a float) or a 2D vector
// (a position or a movement). Devices own their controls and set their values during the
// input update; bindings find them by path ("<Mouse>/leftButton").
//
// A delta control holds the movement of the current input update only: it is reported fresh
// at the end of every update, so it never counts as "held" state.
#include <string>

#include "platform/core/MathUtil.h"

namespace platform {

class InputDevice;

enum class InputControlKind { Button, Vector2 };

class InputControl {
public:
    InputControl(InputDevice& device, std::string name, InputControlKind kind, bool isDelta = false);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    InputDevice& Device() const { return *_device; }
    // The control's name within its device ("leftButton", "primaryTouch/delta").
    const std::string& Name() const { return _name; }
    // The full path, "/Mouse/leftButton".
    const std::string& Path() const { return _path; }
    InputControlKind Kind() const { return _kind; }
    bool IsDelta() const { return _isDelta; }

    // The value; a button holds its level in x.
    Vector2 Value() const { return _value; }
    float ReadFloat() const { return _value.x; }
    Vector2 ReadVector2() const { return _value; }
    // How far the control is actuated: a button's level, a vector's length.
    float Magnitude() const;
    bool IsActuated() const { return Magnitude() > 0.0f; }

    // Set by the owning device during the input update (and by tests of devices).
    void SetValue(Vector2 value) { _value = value; }
    void SetValue(float value) { _value = Vector2(value, 0.0f); }

private:
    InputDevice* _device;
    std::string _name;
    std::string _path;
    InputControlKind _kind;
    bool _isDelta;
    Vector2 _value{0.0f, 0.0f};
};

}  // namespace platform
