#pragma once

#include "engine/ui/UiFactory.h"

namespace engine {
class Transform;
}

class LeaderBoardData_Custom;
class Popup_Custom;

/// Builds a rank pop-up named "Popup_Custom" under `parent` from the template panels/RankPopup,
/// with `rows` list rows (`allLeaders[0]` ..., each a copy of panels/RankPopupRow), the floating
/// player row and the counter, its fields wired and `data` set. Call it inside a deferred build
/// (a scene builder or `Engine::BuildDeferred`), so the pop-up wakes with its fields in place.
/// Returns nullptr, after one error line per problem, when a template does not load or build.
Popup_Custom* BuildRankPopup(engine::UiParent parent, LeaderBoardData_Custom* data, int rows);

/// A new pop-up under `parent` copied from `templatePopup`: the same layout, with the values a
/// showing has changed on the template (its `X`, its rows' names and counts). Wakes at once.
/// Nullptr when the pop-up cannot be built (see `BuildRankPopup`).
Popup_Custom* SpawnRankPopup(const Popup_Custom& templatePopup, engine::Transform& parent);
