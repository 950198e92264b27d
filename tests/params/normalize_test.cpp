/*
 * Tests for how a ParameterSet gets its preset defaults, how normalize brings every byte into
 * range, and how curves, languages and presets are looked up. Each test starts from defaults(),
 * which writes a preset number into the Bike byte and then calls applyPresetDefaults, so the
 * preset has to be set before the defaults are applied. The Normalize suite runs each
 * NormalizeCase as change, then normalize, then check. It then normalises a copy once more and
 * requires it to be unchanged, so every rule tested here must also leave an already normal set
 * alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lang/langtext.h"
#include "params/parameterset.h"
#include "params/presets.h"

using namespace params;

namespace {

// applyPresetDefaults reads the Bike byte, so it is written first; the default argument 0 gives
// the set the other tests treat as standard.
ParameterSet defaults(int preset = 0)
{
    ParameterSet set;
    set[idx::Bike] = std::uint8_t(preset);
    applyPresetDefaults(set);
    return set;
}

// Copies kCurvePoints bytes from index first into ints, so a curve table can be compared with a
// vector<int> literal; the expected tables here have 15 entries.
std::vector<int> table(const ParameterSet& set, int first)
{
    return std::vector<int>(set.bytes.begin() + first, set.bytes.begin() + first + kCurvePoints);
}

// Builds the sequence from, from+1, and so on, one step per curve point; with 15 points range(5)
// runs from 5 to 19 and range(236) ends at 250.
std::vector<int> range(int from) 
{
    std::vector<int> v;
    for (int i = 0; i < kCurvePoints; ++i)
        v.push_back(from + i);
    return v;
}

TEST(PresetDefaults, FollowThePreset)
{
    const ParameterSet standard = defaults(0);
    EXPECT_EQ(standard[idx::BaseAdvance], 10);
    EXPECT_EQ(standard[idx::Polarity], 2);
    EXPECT_EQ(table(standard, idx::SpeedA), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130,
                                                              140, 150}));
    EXPECT_EQ(table(standard, idx::AdvanceB), std::vector<int>(15, 4));
    EXPECT_EQ(standard[idx::Input2], 3);
    EXPECT_EQ(standard[idx::TestSpeed], 50);

    const ParameterSet lobe = defaults(8);
    EXPECT_EQ(lobe[idx::BaseAdvance], 22);
    EXPECT_EQ(lobe[idx::Polarity], 1);
    EXPECT_EQ(defaults(6)[idx::Polarity], 0);

    // Bike 42 names no preset, so applyPresetDefaults is expected to leave the other bytes as they
    // were, here index 95 and the polarity.
    ParameterSet kept = defaults(0);
    kept[95] = 77;
    kept[idx::Polarity] = 1;
    kept[idx::Bike] = 42;  // no such preset: polarity left alone
    applyPresetDefaults(kept);
    EXPECT_EQ(kept[95], 77);
    EXPECT_EQ(kept[idx::Polarity], 1);
}

// applyPresetFixups for preset 3 sets one ignition per revolution and polarity 1, but leaves the
// BaseAdvance of 30 as it was written.
TEST(PresetDefaults, FixupsTouchOnlyIgnitionsAndPolarity)
{
    ParameterSet set = defaults(0);
    set[idx::IgnitionsPerRev] = 3;
    set[idx::BaseAdvance] = 30;
    set[idx::Bike] = 3;
    applyPresetFixups(set);
    EXPECT_EQ(set[idx::IgnitionsPerRev], 1);
    EXPECT_EQ(set[idx::Polarity], 1);
    EXPECT_EQ(set[idx::BaseAdvance], 30);
}

struct NormalizeCase {
    const char* name;
    std::function<void(ParameterSet&)> change;
    std::function<void(const ParameterSet&)> check;
};

// Lets gtest print a case by its name rather than as the raw bytes of the std::function members.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize, Case)
{
    ParameterSet set = defaults();
    GetParam().change(set);
    normalize(set);
    GetParam().check(set);
    // The copy is normalised a second time and must equal the first result.
    ParameterSet again = set;
    normalize(again);
    EXPECT_EQ(again, set) << "normalising twice changes nothing";
}

void fill(ParameterSet& set, int first, int value)
{
    for (int i = 0; i < kCurvePoints; ++i)
        set[first + i] = std::uint8_t(value);
}

// Speeds are made to rise by at least one per point. Five in every point gives 5 to 19, and zeros
// rise from 3. With 250 everywhere the points are pulled down from the top, from 250 at the last
// point to 236 at the first. In the tacho cases, 200 pulses become 1, while kTachoPickup (255) and
// 0 stay.
const NormalizeCase kCases[] = {
    {"SpeedsAllFive", [](ParameterSet& s) { fill(s, idx::SpeedA, 5); },
     [](const ParameterSet& s) { EXPECT_EQ(table(s, idx::SpeedA), range(5)); }},
    {"SpeedsAllThreeThen250",
     [](ParameterSet& s) {
         fill(s, idx::SpeedB, 3);
         // The last point, 250, is already above the 3 to 16 that precede it, so it stays.
         s[idx::SpeedB + 14] = 250;
     },
     [](const ParameterSet& s) {
         std::vector<int> expected = range(3);
         expected[14] = 250;
         EXPECT_EQ(table(s, idx::SpeedB), expected);
     }},
    {"SpeedsAll250", [](ParameterSet& s) { fill(s, idx::SpeedA, 250); },
     [](const ParameterSet& s) { EXPECT_EQ(table(s, idx::SpeedA), range(236)); }},
    {"SpeedsZeroRiseFromThree", [](ParameterSet& s) { fill(s, idx::SpeedA, 0); },
     [](const ParameterSet& s) { EXPECT_EQ(table(s, idx::SpeedA), range(3)); }},
    {"UnusedAdvancesRepeatTheLastUsed",
     [](ParameterSet& s) {
         // With four points in use, points 4 to 14 take the value of point 3, which is 23. Curve B
         // keeps its default of 4 everywhere.
         s[idx::PointsA] = 4;
         for (int i = 0; i < kCurvePoints; ++i)
             s[idx::AdvanceA + i] = std::uint8_t(20 + i);
     },
     [](const ParameterSet& s) {
         EXPECT_EQ(table(s, idx::AdvanceA),
                   (std::vector<int>{20, 21, 22, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23}));
         EXPECT_EQ(table(s, idx::AdvanceB), std::vector<int>(15, 4));
     }},
    {"PointCountsClampedBeforeFilling",
     [](ParameterSet& s) {
         // The counts are clamped to 2 and 15 before filling. With 2 points, the second point (33)
         // is the last one used, and it fills the table up to point 14.
         s[idx::PointsA] = 0;
         s[idx::PointsB] = 99;
         s[idx::AdvanceA + 1] = 33;
     },
     [](const ParameterSet& s) {
         EXPECT_EQ(s[idx::PointsA], 2);
         EXPECT_EQ(s[idx::PointsB], 15);
         EXPECT_EQ(s[idx::AdvanceA + 14], 33);
     }},
    {"StartLimiterNotAboveHard",
     [](ParameterSet& s) {
         s[idx::StartLimiterA] = 160;
         s[idx::HardLimiterA] = 150;
     },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::StartLimiterA], 150); }},
    {"SingleValueClamps",
     [](ParameterSet& s) {
         // Each byte lies one step past a bound, and the check shows the value it is pulled to,
         // such as 41 to 40, 251 to 250, 0 to 1 and 39 to 40.
         s[idx::BaseAdvance] = 41;
         s[idx::StartLimiterB] = 8;
         s[idx::HardLimiterB] = 9;
         s[idx::SoftLimiterA] = 251;
         s[idx::PilotLightA] = 0;
         s[idx::ClutchTimeA] = 255;
         s[idx::ClutchPauseB] = 101;
         s[idx::AdvanceA] = 61;
         s[idx::IgnitionsPerRev] = 4;
         s[idx::Input1] = 5;
         s[idx::NoReading] = 2;
         s[idx::TachoCorrection] = 39;
         s[idx::PilotLightReversed] = 9;
         s[idx::PilotLightPwm] = 0;
     },
     [](const ParameterSet& s) {
         EXPECT_EQ(s[idx::BaseAdvance], 40);
         EXPECT_EQ(s[idx::HardLimiterB], 10);
         EXPECT_EQ(s[idx::StartLimiterB], 9);
         EXPECT_EQ(s[idx::SoftLimiterA], 250);
         EXPECT_EQ(s[idx::PilotLightA], 1);
         EXPECT_EQ(s[idx::ClutchTimeA], 250);
         EXPECT_EQ(s[idx::ClutchPauseB], 100);
         EXPECT_EQ(s[idx::AdvanceA], 60);
         EXPECT_EQ(s[idx::IgnitionsPerRev], 3);
         EXPECT_EQ(s[idx::Input1], 4);
         EXPECT_EQ(s[idx::NoReading], 1);
         EXPECT_EQ(s[idx::TachoCorrection], 40);
         EXPECT_EQ(s[idx::PilotLightReversed], 1);
         EXPECT_EQ(s[idx::PilotLightPwm], 1);
     }},
    {"CurveModeClampedThenAEqualsBCopies",
     [](ParameterSet& s) {
         // Mode 7 is clamped to ModeAEqualsB, and that mode then copies curve A over curve B, so
         // HardLimiterB 9 is replaced as well.
         s[idx::CurveMode] = 7;
         s[idx::HardLimiterB] = 9;
     },
     [](const ParameterSet& s) {
         EXPECT_EQ(s[idx::CurveMode], ModeAEqualsB);
         EXPECT_EQ(s[idx::HardLimiterB], s[idx::HardLimiterA]);
     }},
    {"TachoPulses200BecomesOne", [](ParameterSet& s) { s[idx::TachoPulses] = 200; },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::TachoPulses], 1); }},
    {"TachoPickupStays", [](ParameterSet& s) { s[idx::TachoPulses] = kTachoPickup; },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::TachoPulses], 255); }},
    {"TachoZeroStays", [](ParameterSet& s) { s[idx::TachoPulses] = 0; },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::TachoPulses], 0); }},
    {"Preset7CapsAdvanceAtBase",
     [](ParameterSet& s) {
         // Under preset 7, every advance point in both curves that lies above the base advance of
         // 10 is cut to 10; the first point of curve B, 4, is below it and stays.
         s[idx::Bike] = 7;
         s[idx::BaseAdvance] = 10;
         s[idx::AdvanceA + 3] = 25;
         s[idx::AdvanceB + 14] = 25;
     },
     [](const ParameterSet& s) {
         EXPECT_EQ(s[idx::AdvanceA + 3], 10);
         EXPECT_EQ(s[idx::AdvanceB + 14], 10);
         EXPECT_EQ(s[idx::AdvanceB], 4);
     }},
    {"Preset3ForcesOneIgnition",
     [](ParameterSet& s) {
         // Preset 3 forces one ignition per revolution, while preset 8 and preset 0 keep what was
         // written.
         s[idx::Bike] = 3;
         s[idx::IgnitionsPerRev] = 3;
     },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::IgnitionsPerRev], 1); }},
    {"Preset8KeepsItsIgnitionCount",
     [](ParameterSet& s) {
         s[idx::Bike] = 8;
         s[idx::IgnitionsPerRev] = 3;
     },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::IgnitionsPerRev], 3); }},
    {"OtherPresetsKeepHighAdvance", [](ParameterSet& s) { s[idx::AdvanceA] = 25; },
     [](const ParameterSet& s) { EXPECT_EQ(s[idx::AdvanceA], 25); }},
    {"AEqualsBCopiesCurveA",
     [](ParameterSet& s) {
         // With PointsA at 7, point 14 of both tables repeats point 6, which is 10, so the 30
         // written at point 5 does not spread. Every pair in kCurvePairs then holds the same value
         // on both sides.
         s[idx::CurveMode] = ModeAEqualsB;
         s[idx::PointsA] = 7;
         s[idx::HardLimiterA] = 140;
         s[idx::SoftLimiterA] = 90;
         s[idx::ClutchPauseA] = 9;
         s[idx::SpeedA + 2] = 35;
         s[idx::AdvanceA + 5] = 30;
     },
     [](const ParameterSet& s) {
         for (const CurvePair& pair : kCurvePairs)
             EXPECT_EQ(s[pair.b], s[pair.a]) << pair.a;
         EXPECT_EQ(table(s, idx::SpeedB), table(s, idx::SpeedA));
         EXPECT_EQ(table(s, idx::AdvanceB), table(s, idx::AdvanceA));
         EXPECT_EQ(s[idx::AdvanceB + 14], 10);
     }},
    {"UnusedBytesLeftAlone",
     [](ParameterSet& s) {
         // Bytes from FirstUnused up to kParameterCount, and these values of SparkBeforeLobe and
         // TestSpeed, are not changed by normalize.
         for (int i = idx::FirstUnused; i < kParameterCount; ++i)
             s[i] = 0xEE;
         s[idx::SparkBeforeLobe] = 200;
         s[idx::TestSpeed] = 250;
     },
     [](const ParameterSet& s) {
         for (int i = idx::FirstUnused; i < kParameterCount; ++i)
             EXPECT_EQ(s[i], 0xEE);
         EXPECT_EQ(s[idx::SparkBeforeLobe], 200);
         EXPECT_EQ(s[idx::TestSpeed], 250);
     }},
};

// The case name becomes the test name, so names must keep to letters, digits and underscores as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, Normalize, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// normalize also resets the global language index: 1 and 2 stay, while 3 and -1 become 0.
TEST(NormalizeLanguage, ResetsUnknownLanguageIndex)
{
    ParameterSet set = defaults();
    for (auto [before, after] : {std::pair{1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
        lang::setCurrentLanguage(before);
        normalize(set);
        EXPECT_EQ(lang::currentLanguage(), after);
    }
    // The language is global state, so it is set back to 0 for later tests.
    lang::setCurrentLanguage(0);
}

// deriveCurrentCurve gives 0 for ModeA and ModeAEqualsB and 1 for ModeB, whatever the unit
// reports. In ModeMonitor it passes 0 or 1 through and gives -1 for any other value. forCurve maps
// a curve-A index to its curve-B twin and leaves a shared byte such as BaseAdvance as it is.
TEST(CurveModes, DeriveCurrentCurve)
{
    ParameterSet set = defaults();
    struct {
        int mode, unitActive, expected;
    } cases[] = {{ModeA, 1, 0}, {ModeB, 0, 1}, {ModeAEqualsB, 1, 0},
                 {ModeMonitor, 0, 0}, {ModeMonitor, 1, 1}, {ModeMonitor, -1, -1}, {ModeMonitor, 2, -1}};
    for (auto c : cases) {
        set[idx::CurveMode] = std::uint8_t(c.mode);
        EXPECT_EQ(deriveCurrentCurve(set, c.unitActive), c.expected) << c.mode << "/" << c.unitActive;
    }
    EXPECT_EQ(ParameterSet::forCurve(idx::HardLimiterA, 1), idx::HardLimiterB);
    EXPECT_EQ(ParameterSet::forCurve(idx::SpeedA + 3, 1), idx::SpeedB + 3);
    EXPECT_EQ(ParameterSet::forCurve(idx::BaseAdvance, 1), idx::BaseAdvance);
}

TEST(Presets, ListCarriesCodesAndTexts)
{
    // The list is not indexed by code, since entry 9 has code 8, so lookups go through
    // presetForCode, which must know every listed code.
    const auto& list = presetList();
    EXPECT_EQ(list[0].code, 0);
    EXPECT_EQ(list[3].text.pick(1), "Kawasaki KLR 600 älteres Modell");
    EXPECT_EQ(list[8].text.pick(2), "2T SEM");
    EXPECT_EQ(list[9].code, 8);
    for (const auto& entry : list)
        EXPECT_NE(presetForCode(entry.code), nullptr);
    EXPECT_TRUE(presetShowsMeasuredPolarity(0));
    EXPECT_FALSE(presetShowsMeasuredPolarity(4));
}

}  // namespace
