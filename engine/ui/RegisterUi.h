#pragma once

namespace engine {

/// Registers the UI components (Canvas, CanvasScaler, RectTransform, Text, Image, Button, Slider,
/// ScrollRect, RectMask2D) so templates can create them by name.
void RegisterUiComponents();

} // namespace engine
