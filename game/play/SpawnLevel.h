#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/data/DataLevel.h"

class GameManager;

/// Spawns the layout of one map under `parent` and hands it to the game manager's list, so the
/// level can be cleared in one call.
class SpawnLevel : public engine::Component {
    TD_COMPONENT(SpawnLevel)
public:
    DataLevel* dataLevel = nullptr;
    engine::Ref<engine::GameObject> parent; ///< none: layouts are scene roots
    engine::Ref<GameManager> gameController;

    void Fields(engine::FieldVisitor& visitor) override;

    /// Spawns layout `levelIndex` at the world origin, unrotated, when both it and the stored map
    /// index are layouts of `dataLevel`; otherwise spawns nothing. Returns the layout's root.
    engine::GameObject* SpawnEntities(int levelIndex);

    /// Number of layouts in `dataLevel` (0 without one).
    int LayoutCount() const;
};
