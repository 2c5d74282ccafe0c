#pragma once
// The value of a stream that carries no data (a timer firing, a signal): every Unit equals
// every other.
namespace platform::rx {

struct Unit {
    bool operator==(const Unit&) const = default;
};

}  // namespace platform::rx
