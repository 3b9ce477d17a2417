#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>

/// A small toast over every panel that tells the player "progress could not be saved" when the
/// store's writes begin to fail (a full disk, an I/O error): once per burst of failed writes,
/// not once per write, for `kShowSeconds` of unscaled time. Play goes on under it and it takes
/// no pointer. It only watches the store (`KeyValueStore::WriteHealth`); the store keeps the
/// values and saves them with the next write that succeeds.
class SaveNotice : public engine::Component {
    TD_COMPONENT(SaveNotice)
public:
    static constexpr const char* kText = "progress could not be saved";
    static constexpr float kShowSeconds = 3.0f;

    engine::Ref<engine::GameObject> toast; ///< the card that is shown and hidden

    /// A burst already going on when the notice starts is shown too.
    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& visitor) override;

    /// Builds the notice, hidden, on a canvas of its own above every panel.
    static SaveNotice& Build();

private:
    std::uint64_t m_seenSpells = 0;
    float m_hideAt = 0.0f; ///< unscaled seconds
};
