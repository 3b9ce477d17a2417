/*
 * Registers the UI component types with ComponentRegistry, one call per type; a new UI component
 * needs its own include and Register line here to be covered by this function.
 */
#include "engine/ui/RegisterUi.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents()
{
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Image>();
    // The picture is not among its fields, so code has to assign it after creation.
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<RectMask2D>();
}

} // namespace engine
