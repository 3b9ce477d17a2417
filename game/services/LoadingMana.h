#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

/// The launch screen's loading bar: fills at an uneven pace, asks for the app-open ad once near
/// the end, and loads "MainGame" when full.
class LoadingMana : public engine::Component {
    TD_COMPONENT(LoadingMana)
public:
    static constexpr float kAppOpenAt = 0.97f; ///< fill amount past which the app-open ad is requested

    engine::Ref<engine::Image> imgFill; ///< the bar; its fill amount is the progress
    float timeLoad = 3.0f; ///< seconds of bar time to fill the bar; above 0
    float currentTime = 0.0f; ///< bar time so far
    float speed = 1.0f; ///< this frame's speed factor
    bool isShowAOA = false; ///< the app-open ad has been requested by this screen

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    /// Loads the scene "MainGame".
    void LoadScene();
};
