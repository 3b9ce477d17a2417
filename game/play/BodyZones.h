#pragma once

#include "engine/core/Fields.h"

#include <array>

/// The zone of a ragdoll part, as the pose steerers see it. Same members and values as
/// `BodyPlayer`.
enum class BodyType {
    Head,
    Body1, ///< torso, first segment (the chest)
    Body2, ///< torso, second segment
    Body3, ///< torso, third segment (the hips)
    UpHandLeft,
    UpHandRight,
    LowerHandLeft,
    LowerHandRight,
    UpLegLeft,
    UpLegRight,
    LowerLegLeft,
    LowerLegRight,
};

/// The zone of a ragdoll part, as the impact tally sees it.
enum class BodyPlayer {
    Head,
    Body1,
    Body2,
    Body3,
    UpHandLeft,
    UpHandRight,
    LowerHandLeft,
    LowerHandRight,
    UpLegLeft,
    UpLegRight,
    LowerLegLeft,
    LowerLegRight,
};

/// Labels of the five skins. Only an authored label: the selected skin's index
/// (`GameData::Character`) follows the shop's order, not this one.
enum class Player { socer, clown, gym, suit, normal };

template <> struct engine::EnumNames<BodyType> {
    static constexpr std::array kNames{"Head", "Body1", "Body2", "Body3", "UpHandLeft", "UpHandRight", "LowerHandLeft",
        "LowerHandRight", "UpLegLeft", "UpLegRight", "LowerLegLeft", "LowerLegRight"};
};
template <> struct engine::EnumNames<BodyPlayer> {
    static constexpr std::array kNames = engine::EnumNames<BodyType>::kNames;
};
template <> struct engine::EnumNames<Player> {
    static constexpr std::array kNames{"socer", "clown", "gym", "suit", "normal"};
};
