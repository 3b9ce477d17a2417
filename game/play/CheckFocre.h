#pragma once

#include "engine/core/Component.h"

/// The power meter's zones: each sets the push bonus; the last zone reached before the release
/// counts.
class CheckFocre : public engine::Component {
    TD_COMPONENT(CheckFocre)
public:
    static constexpr int kBig1 = 1600; ///< kg·unit/s
    static constexpr int kBig2 = 1500;
    static constexpr int kSmall1 = 500;
    static constexpr int kSmall2 = 400;

    void FocerBig1();
    void FocerBig2();
    void FocerSmal1();
    void FocerSmal2();
};
