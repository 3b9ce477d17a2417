#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasScaler.h"

/// Fits the main scene's UI scaler to the screen's proportions once, at start: phones of 16:9
/// and 19.5:9 (and anything unusual) match the width, tablets and 16:10 screens the height.
class UIMeage : public engine::Component {
    TD_COMPONENT(UIMeage)
public:
    engine::Ref<engine::GameObject> mainCamera;
    engine::Ref<engine::CanvasScaler> can;

    void Start() override;
    void Fields(engine::FieldVisitor& visitor) override;

    /// The screen class of the main camera's view: 0, 1 or 2.
    int GetDeviceId();
    /// Applies the screen class to `can`: match 0 (width) for 0 and 1, 1 (height) for 2.
    void CheckIphone();

    /// The screen class of a `width` x `height` pixel view (either orientation).
    static int Classify(float width, float height);
    /// The scaler match for a screen class.
    static float MatchFor(int deviceClass) { return deviceClass == 2 ? 1.0f : 0.0f; }
};
