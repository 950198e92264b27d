// The comparison with a reference curve, as tables of curves and what each edited point
// is compared with.

#include <gtest/gtest.h>

#include "curveeditor/comparison.h"
#include "lang/langtext.h"

using namespace curveeditor;

namespace {

using Source = ReferenceSource;

struct Expected {
    double reference;
    bool differs;
    Source source;
};

struct Case {
    const char* name;
    // Each curve is given as its list of speeds and its list of advances.
    CurvePoints edited, reference;
    std::vector<Expected> expected;
};

TEST(CompareCurves, ReferenceValueAtEachEditedSpeed)
{
    // The reference rises from 10 at speed 10 to 20 at speed 20 and 30 at speed 40.
    const CurvePoints ref{{10, 20, 40}, {10, 20, 30}};
    // Between two reference points the value is linear. Speed 30 gives 20 + (30 - 20) / (40 - 20)
    // * 10 = 25, and speed 35 gives 27.5. A difference of 0.5 counts, while 22 against 22.25 does
    // not. Speeds outside the reference take the nearer end value.
    const Case cases[] = {
        {"same speeds, one point changed", {{10, 20, 40}, {10, 25, 30}}, ref,
         {{10, false, Source::AtPoint}, {20, true, Source::AtPoint}, {30, false, Source::AtPoint}}},
        {"other speeds are interpolated along the reference", {{15, 30}, {15, 26}}, ref,
         {{15, false, Source::Interpolated}, {25, true, Source::Interpolated}}},
        {"more columns than the reference", {{10, 15, 20, 25, 30, 35, 40}, {10, 15, 20, 21, 25, 28, 30}}, ref,
         {{10, false, Source::AtPoint},
          {15, false, Source::Interpolated},
          {20, false, Source::AtPoint},
          {22.5, true, Source::Interpolated},
          {25, false, Source::Interpolated},
          {27.5, true, Source::Interpolated},  // half a degree off
          {30, false, Source::AtPoint}}},
        {"fewer columns than the reference", {{10, 40}, {10, 30}}, ref,
         {{10, false, Source::AtPoint}, {30, false, Source::AtPoint}}},
        {"outside the range the end values count", {{5, 60}, {12, 30}}, ref,
         {{10, true, Source::OutsideRange}, {30, false, Source::OutsideRange}}},
        {"half a degree is a difference", {{30}, {25}}, {{20, 40}, {20, 29}},
         {{24.5, true, Source::Interpolated}}},
        {"just under the threshold", {{25}, {22}}, {{20, 40}, {20, 29}}, {{22.25, false, Source::Interpolated}}},
        {"a one-point reference", {{10, 50}, {12, 12}}, {{30}, {12}},
         {{12, false, Source::OutsideRange}, {12, false, Source::OutsideRange}}},
    };
    for (const Case& c : cases) {
        const std::vector<PointComparison> result = CompareCurves(c.edited, c.reference);
        ASSERT_EQ(result.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_DOUBLE_EQ(result[i].reference, c.expected[i].reference) << c.name << " point " << i;
            EXPECT_EQ(result[i].differs, c.expected[i].differs) << c.name << " point " << i;
            EXPECT_EQ(result[i].source, c.expected[i].source) << c.name << " point " << i;
            // difference is signed, edited minus reference. For example, 26 against 25 gives +1.
            EXPECT_DOUBLE_EQ(result[i].difference, c.edited.advances[i] - c.expected[i].reference) << c.name;
        }
    }
}

TEST(CompareCurves, NoReferenceGivesNothing)
{
    const CurvePoints edited{{10, 20}, {10, 20}};
    // An empty reference, a reference with speeds but no advances, or an empty edited curve gives
    // no comparisons at all.
    EXPECT_TRUE(CompareCurves(edited, {}).empty());
    EXPECT_TRUE(CompareCurves(edited, {{10, 20}, {}}).empty());
    EXPECT_TRUE(CompareCurves({}, edited).empty());
}

TEST(CompareCurves, CurveOfTakesTheUsedPointsOfEachCurve)
{
    // Every point is filled, but the point counts 3 and 2 limit what CurveOf returns.
    params::ParameterSet set{};
    set[params::idx::PointsA] = 3;
    set[params::idx::PointsB] = 2;
    for (int i = 0; i < params::kCurvePoints; ++i) {
        set[params::idx::SpeedA + i] = std::uint8_t(10 + i);
        set[params::idx::SpeedB + i] = std::uint8_t(20 + i);
        set[params::idx::AdvanceA + i] = std::uint8_t(i);
        set[params::idx::AdvanceB + i] = std::uint8_t(30 + i);
    }
    // Index 0 takes curve A and index 1 takes curve B.
    const CurvePoints a = CurveOf(set, 0), b = CurveOf(set, 1);
    EXPECT_EQ(a.speeds, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(a.advances, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(b.speeds, (std::vector<int>{20, 21}));
    EXPECT_EQ(b.advances, (std::vector<int>{30, 31}));
}

TEST(ComparisonTip, SaysWhereTheReferenceValueCameFromInEachLanguage)
{
    const CurvePoints ref{{10, 20}, {10, 20}};
    // The three points are compared at the point, interpolated (18 against 15, +3) and outside the
    // range (30 takes the end value 20).
    const std::vector<PointComparison> points = CompareCurves({{10, 15, 30}, {10, 18, 20}}, ref);
    struct Row {
        int language;
        const char* atPoint;
        const char* interpolated;
        const char* outside;
    };
    // Speeds in the tip are stored values times 100, with a space as the thousands separator.
    const Row rows[] = {
        {lang::English, "Reference (Unit): 10 ° at 1 000 rpm\nThis curve: 10 ° (0 °)",
         "Reference (Unit): 15 ° at 1 500 rpm, interpolated along the reference's speeds\nThis curve: 18 ° (+3 °)",
         "Reference (Unit): 20 ° at 3 000 rpm, outside the reference's range: its end value\nThis curve: 20 ° (0 °)"},
        {lang::German, "Referenz (Unit): 10 ° bei 1 000 U/min", "interpoliert", "außerhalb des Bereichs"},
        {lang::Czech, "Reference (Unit): 10 ° při 1 000 ot/min", "interpolováno", "mimo rozsah reference"},
    };
    for (const Row& r : rows) {
        // The tip follows the current language. English is set again afterwards so that later
        // tests are not affected.
        lang::setCurrentLanguage(r.language);
        EXPECT_NE(ComparisonTip(points[0], "Unit").find(r.atPoint), std::string::npos) << ComparisonTip(points[0], "Unit");
        EXPECT_NE(ComparisonTip(points[1], "Unit").find(r.interpolated), std::string::npos) << ComparisonTip(points[1], "Unit");
        EXPECT_NE(ComparisonTip(points[2], "Unit").find(r.outside), std::string::npos) << ComparisonTip(points[2], "Unit");
    }
    lang::setCurrentLanguage(lang::English);
    // An edited 9 against a reference of 12 shows a negative difference of -3 in the tip.
    const PointComparison below = CompareCurves({{10}, {9}}, {{10}, {12}}).front();
    EXPECT_NE(ComparisonTip(below, "B").find("(-3 °)"), std::string::npos) << ComparisonTip(below, "B");
}

}  // namespace
