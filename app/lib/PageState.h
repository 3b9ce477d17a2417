#pragma once

#include <string>

namespace app {

/// What the browser page shows of the game, as a JSON object: `panel`, the name of the first of
/// the game's panels that is visible ("" when none is, as while loading), and `coins`, the coin
/// balance. The browser build hands it to the page each frame (`window.tumbledown`); the page
/// test reads it.
std::string PageStateJson();

/// Hands `PageStateJson()` to the page when it has changed (the browser build); elsewhere nothing.
void PublishPageState();

} // namespace app
