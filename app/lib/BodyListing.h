#pragma once

namespace app {

/// Installs `print bodies`: one line `body PATH X Y ROTATION` for each rigid body of the loaded
/// scenes that is active in the hierarchy, in search order (PATH from its root, world units and
/// degrees). Determinism checks compare two runs by it.
void InstallBodyListing();

} // namespace app
