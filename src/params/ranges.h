#pragma once
// The valid range and the default of every setting of the parameter set, in its stored
// unit, with the factor and offset that give the value the window shows. Normalisation,
// the preset defaults and the help texts all read them from here.

#include <string_view>

namespace params {

struct SettingRange {
    int low;           // stored unit
    int high;
    int defaultValue;  // stored unit; for curve pairs both curves
    int factor = 1;    // shown value = stored x factor + offset
    int offset = 0;
    std::string_view unit = {};  // of the shown value: "rpm", "ms", "%", "°"; empty for counts
    int shownLow() const { return low * factor + offset; }
    int shownHigh() const { return high * factor + offset; }
    int shownDefault() const { return defaultValue * factor + offset; }
};

namespace range {
inline constexpr SettingRange CurvePoints{2, 15, 15};
inline constexpr SettingRange BaseAdvance{0, 40, 10, 1, 0, "°"};  // default: the preset's
inline constexpr SettingRange StartLimiter{9, 250, 100, 100, 0, "rpm"};
inline constexpr SettingRange SoftLimiter{9, 250, 85, 100, 0, "rpm"};
inline constexpr SettingRange HardLimiter{10, 250, 150, 100, 0, "rpm"};
inline constexpr SettingRange PilotLight{1, 250, 120, 100, 0, "rpm"};
inline constexpr SettingRange ClutchTime{0, 250, 20, 5, 0, "ms"};
inline constexpr SettingRange ClutchPause{0, 100, 5, 100, 0, "ms"};
inline constexpr SettingRange Advance{0, 60, 10, 1, 0, "°"};  // curve B's points default to 4
inline constexpr int kAdvanceDefaultB = 4;
inline constexpr SettingRange IgnitionsPerRev{0, 3, 1};
inline constexpr SettingRange Input{0, 4, 1};  // input 2 defaults to 3 (curve B)
inline constexpr int kInput2Default = 3;
inline constexpr SettingRange Flag{0, 1, 0};
inline constexpr SettingRange TachoPulses{1, 6, 1};  // or 255: the pickup is the tachometer
inline constexpr SettingRange TachoCorrection{40, 160, 100, 1, -100, "%"};
inline constexpr SettingRange PilotLightPwm{1, 10, 10, 10, 0, "%"};
inline constexpr SettingRange StartAdvancePercent{0, 250, 0, 1, 0, "%"};
inline constexpr SettingRange TestSpeed{2, 250, 50, 100, 0, "rpm"};
inline constexpr SettingRange CurveMode{0, 3, 0};
}  // namespace range

}  // namespace params
