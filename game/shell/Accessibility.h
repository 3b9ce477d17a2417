#pragma once

/// What the player's accessibility settings (stored in `GameData`) change, in one place: the power
/// meter's swing speed and the size of the UI's text. Reduced motion and the colour-blind palette
/// are read where they act (`HitFeedback`, the hazards' effects, `Palette`).
class Accessibility {
public:
    /// Multiple of the meter's normal swing speed under the slower-meter setting. Only the speed
    /// changes: the zones sit at the same angles, so a bonus is as wide in angle, and longer in time.
    static constexpr float kSlowMeterSpeed = 0.5f;
    /// Multiple of every label's font size under the larger-text setting, where the label fits.
    static constexpr float kLargeTextScale = 1.3f;

    /// The speed to play the meter's swing at: 1, or `kSlowMeterSpeed` under the slower meter.
    static float MeterSpeed();
    /// 1, or `kLargeTextScale` under the larger-text setting.
    static float TextScale();
    /// Hands `TextScale()` to the UI's text drawing; called at start and when the setting changes.
    static void ApplyTextScale();
};
