#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"

#include <vector>

/// Part of every level layout: shows the selected skin and points the layout's camera at it.
class LevelManager : public engine::Component {
    TD_COMPONENT(LevelManager)
public:
    /// The skins of this layout in the shop's order (`GameData::Character`).
    std::vector<engine::Ref<engine::GameObject>> character;
    engine::Ref<engine::VirtualCamera> camera; ///< follows the shown skin's second child

    void Fields(engine::FieldVisitor& visitor) override;
    /// Hides every skin, shows the selected one and aims the camera at its follow node. A stored
    /// skin index outside the list is an error log line and the first skin.
    void Start() override;

    /// The skin shown by `Start`, or nullptr.
    engine::GameObject* ShownSkin() const { return m_shown.Get(); }

private:
    engine::Ref<engine::GameObject> m_shown;
};
