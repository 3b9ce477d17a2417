#pragma once

#include <string>
#include <string_view>

namespace app {

/// What the browser page shows of the game, as a JSON object: `panel`, the name of the first of
/// the game's panels that is visible ("" when none is, as while loading), the services' own
/// screens over them first (the consent form, a full-screen ad); and `coins`, the coin balance.
/// The browser build hands it to the page each frame (`window.tumbledown`); the page test reads it.
std::string PageStateJson();

/// Where the control at the scenario path `path` sits in the game area, as JSON: {"x": .., "y": ..}
/// in fractions of the area's width and height from its top left, or null when nothing is at
/// `path`, it is hidden, or it is no UI object. The page answers `window.tumbledown.where(path)`
/// with it, so a test aims the browser's own pointer at a button.
std::string PageControlJson(std::string_view path);

/// Hands `PageStateJson()` to the page when it has changed, and `workMs` (the milliseconds the
/// frame just run took the game) to the page's frame record; the first call also records when
/// the first frame was shown (`firstFrameMs`, milliseconds after the page began to load). The
/// browser build only; elsewhere nothing.
void PublishPageState(double workMs);

} // namespace app
