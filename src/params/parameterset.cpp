/*
 * Keeps a parameter set consistent with its ranges and its preset. normalize clamps the settings
 * into the ranges from params/ranges.h in numbered steps whose order matters, repairs the speed
 * tables, applies the preset chosen by the Bike byte and, in the A-equals-B mode, copies curve A
 * onto curve B. applyPresetDefaults writes the factory values for the current Bike code, while
 * applyPresetFixups writes only the preset's forced values; both take the polarity from the preset
 * table. forCurve and deriveCurrentCurve translate between curve A indices, curve B indices and
 * the curve in use. Curve B's speed and advance tables lie kCurvePoints bytes after curve A's, and
 * forCurve, copyCurveAToB and normalize all count on that layout.
 */
#include "params/parameterset.h"

#include <algorithm>

#include "lang/langtext.h"
#include "params/presets.h"
#include "params/ranges.h"

namespace params {
namespace {

void clampAt(ParameterSet& set, int index, int low, int high)
{
    // Clamping as int before the cast back to a byte keeps the result within low..high; std::clamp
    // needs low ≤ high.
    set[index] = std::uint8_t(std::clamp<int>(set[index], low, high));
}

void clampAt(ParameterSet& set, int index, const SettingRange& range) { clampAt(set, index, range.low, range.high); }

void clampRange(ParameterSet& set, int first, int count, const SettingRange& range)
{
    // Clamps `count` consecutive bytes from `first`. normalize uses it with count 2 for each A/B
    // pair, so B must directly follow A, and with 2 × kCurvePoints for both advance tables at
    // once.
    for (int i = first; i < first + count; ++i)
        clampAt(set, i, range);
}

// Point i of a speed table lies within 3 + i .. 236 + i and the points strictly increase.
void normalizeSpeedTable(ParameterSet& set, int first)
{
    // Clamping first makes the bump below stay in bounds: point i - 1 is at most 235 + i, so
    // raising point i to one above it stays within point i's own upper bound and never wraps the
    // byte.
    for (int i = 0; i < kCurvePoints; ++i)
        clampAt(set, first + i, 3 + i, 250 - (14 - i));
    // Each point not above its predecessor is raised to one more, and the raised value is what the
    // next point is compared with. Example: 10, 8, 8 becomes 10, 11, 12.
    for (int i = 1; i < kCurvePoints; ++i)
        if (set[first + i] <= set[first + i - 1])
            set[first + i] = std::uint8_t(set[first + i - 1] + 1);
}

// Advance points beyond the used count repeat the last used one.
void fillUnusedAdvances(ParameterSet& set, int pointsIndex, int advanceFirst)
{
    // Expects the count to be at least 1, which normalize ensures by clamping it to 2..15 first.
    // With 5 used points, advances 5 and up copy advance 4; a count at or above kCurvePoints
    // changes nothing.
    const int used = set[pointsIndex];
    for (int i = used; i < kCurvePoints; ++i)
        set[advanceFirst + i] = set[advanceFirst + used - 1];
}

void applyPresetPolarity(ParameterSet& set)
{
    // A Bike code with no preset leaves the polarity byte as it is.
    if (const Preset* preset = presetForCode(set[idx::Bike]))
        set[idx::Polarity] = std::uint8_t(preset->polarity);
}

}  // namespace

// Returns the curve B counterpart of a curve A index only when curve is 1; for any other curve,
// including -1, the index comes back unchanged. Table points shift by kCurvePoints, other paired
// settings come from kCurvePairs, and an index in no pair maps to itself.
int ParameterSet::forCurve(int indexA, int curve)
{
    if (curve != 1)
        return indexA;
    if (indexA >= idx::SpeedA && indexA < idx::SpeedB)
        return indexA + kCurvePoints;
    if (indexA >= idx::AdvanceA && indexA < idx::AdvanceB)
        return indexA + kCurvePoints;
    for (const CurvePair& pair : kCurvePairs)
        if (pair.a == indexA)
            return pair.b;
    return indexA;
}

void applyPresetDefaults(ParameterSet& set)
{
    // The Bike code is read before any write and is never written, so the defaults follow the
    // preset currently chosen; only the base advance and the polarity depend on it, and a code
    // with no preset falls back to the range default.
    const Preset* preset = presetForCode(set[idx::Bike]);
    auto both = [&set](CurvePair pair, int value) { set[pair.a] = set[pair.b] = std::uint8_t(value); };
    both({idx::PointsA, idx::PointsB}, range::CurvePoints.defaultValue);
    set[idx::BaseAdvance] = std::uint8_t(preset ? preset->defaultBaseAdvance : range::BaseAdvance.defaultValue);
    both({idx::StartLimiterA, idx::StartLimiterB}, range::StartLimiter.defaultValue);
    both({idx::HardLimiterA, idx::HardLimiterB}, range::HardLimiter.defaultValue);
    set[idx::IgnitionsPerRev] = std::uint8_t(range::IgnitionsPerRev.defaultValue);
    both({idx::PilotLightA, idx::PilotLightB}, range::PilotLight.defaultValue);
    both({idx::ClutchTimeA, idx::ClutchTimeB}, range::ClutchTime.defaultValue);
    both({idx::ClutchPauseA, idx::ClutchPauseB}, range::ClutchPause.defaultValue);
    set[idx::Input1] = std::uint8_t(range::Input.defaultValue);
    set[idx::Input2] = std::uint8_t(range::kInput2Default);
    set[idx::NoReading] = std::uint8_t(range::Flag.defaultValue);
    set[idx::TachoPulses] = std::uint8_t(range::TachoPulses.defaultValue);
    set[idx::TachoCorrection] = std::uint8_t(range::TachoCorrection.defaultValue);
    set[idx::PilotLightReversed] = std::uint8_t(range::Flag.defaultValue);
    set[idx::CurveMode] = ModeA;
    set[idx::PilotLightPwm] = std::uint8_t(range::PilotLightPwm.defaultValue);
    both({idx::SoftLimiterA, idx::SoftLimiterB}, range::SoftLimiter.defaultValue);
    set[idx::SparkBeforeLobe] = std::uint8_t(range::Flag.defaultValue);
    set[idx::StartAdvancePercent] = std::uint8_t(range::StartAdvancePercent.defaultValue);
    set[idx::FourStroke] = std::uint8_t(range::Flag.defaultValue);
    set[idx::SyncPolarity] = std::uint8_t(range::Flag.defaultValue);
    for (int i = 0; i < kCurvePoints; ++i) {
        // Speed point i defaults to 10 × (i + 1), giving 10, 20, 30 and so on, identically on both
        // curves. Curve A's advances take range::Advance's default of 10, and curve B's take
        // kAdvanceDefaultB, which is 4.
        set[idx::SpeedA + i] = set[idx::SpeedB + i] = std::uint8_t(10 * (i + 1));
        set[idx::AdvanceA + i] = std::uint8_t(range::Advance.defaultValue);
        set[idx::AdvanceB + i] = std::uint8_t(range::kAdvanceDefaultB);
    }
    set[idx::TestSpeed] = std::uint8_t(range::TestSpeed.defaultValue);
    applyPresetPolarity(set);
}

void applyPresetFixups(ParameterSet& set)
{
    // Sets one ignition per revolution whatever the preset, unlike normalize, which forces it only
    // where the preset asks. Nothing else besides the polarity is touched.
    set[idx::IgnitionsPerRev] = 1;
    applyPresetPolarity(set);
}

void copyCurveAToB(ParameterSet& set)
{
    // Copies the paired single settings first, then both tables point by point; settings that both
    // curves share are left alone.
    for (const CurvePair& pair : kCurvePairs)
        set[pair.b] = set[pair.a];
    for (int i = 0; i < kCurvePoints; ++i) {
        set[idx::SpeedB + i] = set[idx::SpeedA + i];
        set[idx::AdvanceB + i] = set[idx::AdvanceA + i];
    }
}

// Works on the set in place. The last step copies A onto B, so B receives A's already normalised
// values. Besides the set, step 10 resets the program's current language to English unless it is
// German or Czech.
void normalize(ParameterSet& set)
{
    // 1
    clampAt(set, idx::CurveMode, range::CurveMode);
    // The point counts are clamped before step 2, which uses them as an index. A stored 0 would
    // otherwise make fillUnusedAdvances read the byte before curve A's advance table.
    clampAt(set, idx::PointsA, range::CurvePoints);
    clampAt(set, idx::PointsB, range::CurvePoints);
    // 2
    fillUnusedAdvances(set, idx::PointsA, idx::AdvanceA);
    // This runs before step 5, so the repeated last points are clamped together with the rest of
    // the tables.
    fillUnusedAdvances(set, idx::PointsB, idx::AdvanceB);
    // 3
    clampAt(set, idx::BaseAdvance, range::BaseAdvance);
    clampRange(set, idx::StartLimiterA, 2, range::StartLimiter);
    clampRange(set, idx::SoftLimiterA, 2, range::SoftLimiter);
    clampRange(set, idx::HardLimiterA, 2, range::HardLimiter);
    clampRange(set, idx::PilotLightA, 2, range::PilotLight);
    clampRange(set, idx::ClutchTimeA, 2, range::ClutchTime);
    clampRange(set, idx::ClutchPauseA, 2, range::ClutchPause);
    // 4
    normalizeSpeedTable(set, idx::SpeedA);
    normalizeSpeedTable(set, idx::SpeedB);
    // 5
    clampRange(set, idx::AdvanceA, 2 * kCurvePoints, range::Advance);
    clampAt(set, idx::IgnitionsPerRev, range::IgnitionsPerRev);
    clampRange(set, idx::Input1, 2, range::Input);
    clampAt(set, idx::NoReading, range::Flag);
    // 6
    if (set[idx::TachoPulses] > range::TachoPulses.high && set[idx::TachoPulses] != kTachoPickup)
        set[idx::TachoPulses] = std::uint8_t(range::TachoPulses.defaultValue);
    // 7
    clampAt(set, idx::TachoCorrection, range::TachoCorrection);
    clampAt(set, idx::PilotLightReversed, range::Flag);
    clampAt(set, idx::PilotLightPwm, range::PilotLightPwm);
    // 8
    set[idx::StartLimiterA] = std::min(set[idx::StartLimiterA], set[idx::HardLimiterA]);
    // After step 3 both limiters are in range, and the hard limiter's range 10..250 lies inside
    // the start limiter's 9..250, so the minimum stays valid. Example: start 200 with hard 150
    // gives start 150.
    set[idx::StartLimiterB] = std::min(set[idx::StartLimiterB], set[idx::HardLimiterB]);
    // 9
    const Preset* preset = presetForCode(set[idx::Bike]);
    // A preset's own ignition count holds for a set read or loaded as for one edited:
    // held as another count, the next unrelated edit changed it without a word.
    if (preset && preset->forcesOneIgnition)
        set[idx::IgnitionsPerRev] = 1;
    // Caps every advance point of both curves at the base advance; steps 3 and 5 have already
    // clamped both sides.
    if (preset && preset->capsAdvanceAtBase)
        for (int i = idx::AdvanceA; i < idx::AdvanceA + 2 * kCurvePoints; ++i)
            set[i] = std::min(set[i], set[idx::BaseAdvance]);
    // 10
    if (lang::currentLanguage() != lang::German && lang::currentLanguage() != lang::Czech)
        lang::setCurrentLanguage(lang::English);
    // 11: indices 18 and 21 are exactly 0 or 1 since steps 5 and 7
    // 12
    if (set[idx::CurveMode] == ModeAEqualsB)
        copyCurveAToB(set);
}

// Gives 0 for A, 1 for B and -1 when unknown. In the monitor mode the unit's reported curve is
// taken only when it is 0 or 1. A mode byte outside the four known modes also yields -1.
int deriveCurrentCurve(const ParameterSet& set, int unitActiveCurve)
{
    switch (set[idx::CurveMode]) {
    case ModeA:
    case ModeAEqualsB:
        return 0;
    case ModeB:
        return 1;
    case ModeMonitor:
        return unitActiveCurve == 0 || unitActiveCurve == 1 ? unitActiveCurve : -1;
    default:
        return -1;
    }
}

}  // namespace params
