#pragma once

namespace app {

/// Installs `print screen PATH [CAMERA]`: the position of the object at PATH in a camera's view
/// as fractions, "X Y" with (0, 0) at the top left and (1, 1) at the bottom right, outside 0..1
/// when it is out of view. The camera is the main one unless CAMERA names an object carrying one.
void InstallScreenProbe();

} // namespace app
