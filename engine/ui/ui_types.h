#pragma once
// The UI's component types for scene files: Canvas, RectTransform, Text, Image,
// Button, Slider. Call once at start (the app and the test fixture do).

class TypeRegistry;

namespace engine {
void register_ui_types(TypeRegistry& registry);
}
