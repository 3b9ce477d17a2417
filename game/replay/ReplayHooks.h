#pragma once

/// Scenario listing `print replay`: "replay frames=F impacts=N hash=H" for the last level the live
/// game's recorder finished, so a script can hold a recording against the play it came from.
void InstallReplayScenarioHooks();
