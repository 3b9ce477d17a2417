#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/data/DataLevel.h"

#include <memory>
#include <string_view>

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

    /// Sets the physics world's gravity to the table's, then spawns layout `levelIndex` at the
    /// world origin, unrotated, when both it and the stored map index are layouts of `dataLevel`;
    /// otherwise spawns nothing. Returns the layout's root.
    engine::GameObject* SpawnEntities(int levelIndex);

    /// Number of layouts in `dataLevel` (0 without one).
    int LayoutCount() const;

    /// Points `dataLevel` at the level table `name` ("data/levels") of the asset database. A
    /// layout of the table that does not load costs only its own map: its errors are logged
    /// naming the table's file and the layout's, its entry stays empty (that map spawns
    /// nothing) and every other map plays. Returns false, with the reason logged, when the
    /// table itself cannot be read; `dataLevel` is then none.
    bool LoadTable(std::string_view name);

    /// Makes every spawner spawn `layout` for whichever map is asked, in place of the table's
    /// layouts (playing a level file that is not in the table); nullptr goes back to the table.
    /// The caller keeps `layout` alive while it is set.
    static void OverrideLayout(const engine::Template* layout);
    static const engine::Template* LayoutOverride();

    /// The gravity every level plays in, world units/s² downwards: the level table "data/levels"
    /// of the asset database says it; 0 when the table does not load or gives none.
    static float GameGravity();

private:
    void ApplyGravity() const;

    std::unique_ptr<DataLevel> m_partialTable; ///< the table read entry by entry, when some entry failed
};
