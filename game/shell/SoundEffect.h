#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

/// Silences an object's own sound (a loop, an ambient hum) for the object's whole life when
/// sound effects are switched off as it starts.
class SoundEffect : public engine::Component {
    TD_COMPONENT(SoundEffect)
public:
    engine::Ref<engine::AudioSource> audio;

    void Start() override;
    void Fields(engine::FieldVisitor& visitor) override;
};
