/*
 * Fetches the shared type registry and hands it to each listed interface class in turn; a class
 * not listed here is not registered by this call.
 */
#include "platform/ui/Ui.h"

#include "platform/core/TypeRegistry.h"

namespace eng {

void RegisterUiTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  UiBinding::Register(r);
  RectTransform::Register(r);
  Canvas::Register(r);
  Graphic::Register(r);
  Image::Register(r);
  RawImage::Register(r);
  Text::Register(r);
  Selectable::Register(r);
  Button::Register(r);
  Toggle::Register(r);
  Dropdown::Register(r);
  EventTrigger::Register(r);
  PagedScrollView::Register(r);
}

}  // namespace eng
