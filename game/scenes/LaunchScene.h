#pragma once

/// Builds the launch scene: the first scene of every run, which hands over to "MainGame".
void BuildLaunchScene();
