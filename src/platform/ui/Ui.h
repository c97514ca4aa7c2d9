#pragma once
// The interface toolkit in one include, and its type registration.
#include "platform/ui/Binding.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// Registers every interface component, record and enum with the type registry.
void RegisterUiTypes();

}  // namespace eng
