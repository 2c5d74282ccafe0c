/*
 * Picks one screen property by an enum field, asks the manager for it and writes a labelled number
 * into the text. The manager arrives through Construct, and both it and the text must be set
 * before the first frame, since the query is not tried again.
 */
#include "native/samples/ShowScreenAttribute.h"

#include <string>

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Native::Samples::ShowScreenAttribute, "ShowScreenAttribute")

namespace Ombrevale::Native::Samples {

void ShowScreenAttribute::Reflect(platform::Fields<ShowScreenAttribute>& f) {
    f.Field("_screenAttributeText", &ShowScreenAttribute::_screenAttributeText);
    f.Field("_screenAttribute", &ShowScreenAttribute::_screenAttribute);
    f.Construct(&ShowScreenAttribute::Construct);
}

void ShowScreenAttribute::OnFirstFrame() {
    if (!_screenAttributeText || !_screenManager) return;  // scene not wired: nothing to show
    // Just the chosen property is queried. With no default case, a value outside the enum matches
    // nothing and the text keeps its content.
    switch (_screenAttribute) {
        case ScreenAttribute::Height:
            _screenAttributeText->text =
                "Screen Height: " + std::to_string(_screenManager->GetScreenHeight());
            break;
        case ScreenAttribute::Width:
            _screenAttributeText->text = "Screen Width: " + std::to_string(_screenManager->GetScreenWidth());
            break;
        case ScreenAttribute::ScaleFactor:
            _screenAttributeText->text =
                "Screen Scale Factor: " + std::to_string(_screenManager->GetScreenScaleFactor());
            break;
    }
}

}  // namespace Ombrevale::Native::Samples
