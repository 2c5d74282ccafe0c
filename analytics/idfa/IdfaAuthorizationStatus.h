#pragma once
// The states of the iPhone platform's advertising-tracking authorisation.
#include <cstdint>

namespace Ombrevale::Analytics::IdfaAuthorization {

enum class IdfaAuthorizationStatus : std::int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

}  // namespace Ombrevale::Analytics::IdfaAuthorization
