#pragma once
// The interface toolkit in one include, and its type registration.
#include "Binding.h"
#include "Canvas.h"
#include "Font.h"
#include "Graphic.h"
#include "Image.h"
#include "PagedScrollView.h"
#include "Pointer.h"
#include "RectTransform.h"
#include "Selectable.h"
#include "Text.h"
#include "UiSystem.h"

namespace eng {

// Registers every interface component, record and enum with the type registry.
void RegisterUiTypes();

}  // namespace eng
