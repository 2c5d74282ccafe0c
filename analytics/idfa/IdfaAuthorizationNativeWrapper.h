#pragma once
// The place for the iPhone platform's tracking-permission calls. Desktop and Android
// builds have none, so it holds nothing and does nothing.
namespace Ombrevale::Analytics::IdfaAuthorization {

class IdfaAuthorizationNativeWrapper {
public:
    IdfaAuthorizationNativeWrapper() = default;
};

}  // namespace Ombrevale::Analytics::IdfaAuthorization
