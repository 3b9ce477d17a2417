#pragma once

#include "engine/core/GameObject.h"

#include <span>
#include <string_view>

struct MainSceneParts;

/// The panels of the main scene, in drawing order, each built from its template
/// assets/panels/<name>.json (root named `name`, carrying the panel's component) and finished
/// by code where its entry names a function (ScreenLayouts.h).
std::span<const std::string_view> PanelNames();

/// Builds panel `name` under the scene's canvas, stores its root in the hub's field for it and
/// hooks the labels the game manager writes. Nothing wakes here: the caller builds inside
/// `Engine::BuildDeferred`. Returns nullptr, after one error line per problem, when the panel is
/// unknown or its template does not build (a missing handler, a bad colour name, an unknown
/// field); the rest of the scene is built as usual.
engine::GameObject* BuildPanel(MainSceneParts& scene, std::string_view name);
