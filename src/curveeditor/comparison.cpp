// The comparison with a reference curve; see comparison.h.

#include "curveeditor/comparison.h"

#include <algorithm>
#include <cmath>

#include "curveeditor/format.h"
#include "lang/langtext.h"

namespace curveeditor {
namespace {

// ComparisonTip fills %1 to %3 with the reference's name, its advance and the speed.
const lang::LangText kReferenceLine = "###Reference (%1): %2 ° at %3 rpm##Referenz (%1): %2 ° bei %3 U/min"
                                      "##Reference (%1): %2 ° při %3 ot/min";
const lang::LangText kInterpolated = "###interpolated along the reference's speeds##entlang der Drehzahlen der "
                                     "Referenz interpoliert##interpolováno podle otáček reference";
const lang::LangText kOutside = "###outside the reference's range: its end value##außerhalb des Bereichs der "
                                "Referenz: ihr Endwert##mimo rozsah reference: její krajní hodnota";
const lang::LangText kThisCurve = "###This curve: %1 ° (%2 °)##Diese Kurve: %1 ° (%2 °)##Tato křivka: %1 ° (%2 °)";

// Only the first occurrence of the marker is replaced; a missing marker leaves the text as it is.
std::string replaced(std::string text, std::string_view marker, std::string_view by)
{
    const std::size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), by);
    return text;
}

// Degrees to a tenth, as the editor writes numbers.
std::string degrees(double value, bool sign = false)
{
    // Rounded to tenths before formatting: 12.34 gives 123, and halves round away from zero. The
    // plus goes only on a rounded value above zero, so 0.04 shows no sign.
    const int tenths = int(std::lround(value * 10));
    const std::string text = FormatValue(tenths, 0.1);
    return sign && tenths > 0 ? "+" + text : text;
}

}  // namespace

CurvePoints CurveOf(const params::ParameterSet& set, int curve)
{
    // The stored point count is clamped to 1 to kCurvePoints, so a count of 0 still yields one
    // point.
    const int count = std::clamp(int(set[curve == 0 ? params::idx::PointsA : params::idx::PointsB]), 1,
                                 params::kCurvePoints);
    const int speeds = curve == 0 ? params::idx::SpeedA : params::idx::SpeedB;
    const int advances = curve == 0 ? params::idx::AdvanceA : params::idx::AdvanceB;
    CurvePoints points;
    for (int i = 0; i < count; ++i) {
        points.speeds.push_back(set[speeds + i]);
        points.advances.push_back(set[advances + i]);
    }
    return points;
}

double ReferenceAdvanceAt(const CurvePoints& reference, double speed, ReferenceSource* source)
{
    // Stays OutsideRange unless the scan below finds the speed; values before the first point or
    // after the last one keep this source.
    ReferenceSource found = ReferenceSource::OutsideRange;
    double value = 0;
    const std::size_t n = reference.speeds.size();
    if (!reference.empty()) {
        if (speed < reference.speeds.front()) {
            value = reference.advances.front();
        } else if (speed > reference.speeds.back()) {
            // Indexed by the speed count, since the advances may be longer than the speeds
            // (empty() rejects them only when shorter).
            value = reference.advances[n - 1];
        } else {
            // Speeds 10, 20, 40 with advances 5, 15, 25 at speed 30 stop at i = 1 with t = 0.5 and
            // give 20, interpolated; at speed 20 they give 15 at the point. A speed that matches
            // no pair leaves 0 and OutsideRange.
            for (std::size_t i = 0; i < n; ++i) {
                if (speed == reference.speeds[i]) {
                    found = ReferenceSource::AtPoint;
                    value = reference.advances[i];
                    break;
                }
                // A speed table that does not rise here (never after normalisation) takes
                // the next rising part.
                if (i + 1 < n && speed > reference.speeds[i] && speed < reference.speeds[i + 1]) {
                    const double t = (speed - reference.speeds[i]) / (reference.speeds[i + 1] - reference.speeds[i]);
                    found = ReferenceSource::Interpolated;
                    value = reference.advances[i] + t * (reference.advances[i + 1] - reference.advances[i]);
                    break;
                }
            }
        }
    }
    if (source)
        *source = found;
    return value;
}

std::vector<PointComparison> CompareCurves(const CurvePoints& edited, const CurvePoints& reference)
{
    std::vector<PointComparison> result;
    // When both curves are usable, every edited point gets exactly one entry, in order.
    if (edited.empty() || reference.empty())
        return result;
    for (std::size_t i = 0; i < edited.speeds.size(); ++i) {
        PointComparison c;
        c.speed = edited.speeds[i];
        c.advance = edited.advances[i];
        c.reference = ReferenceAdvanceAt(reference, c.speed, &c.source);
        c.difference = c.advance - c.reference;
        // The threshold is inclusive: an advance of 20 against a reference of 19.5 differs.
        c.differs = std::abs(c.difference) >= kDifferenceThreshold;
        result.push_back(c);
    }
    return result;
}

std::string ComparisonTip(const PointComparison& point, std::string_view referenceName)
{
    // The first line names the reference, its advance and the speed, then says how that advance
    // was found; the second gives this curve's advance and the signed difference.
    std::string line = replaced(std::string(kReferenceLine.pick()), "%1", referenceName);
    line = replaced(line, "%2", degrees(point.reference));
    // The factor 100 matches the speeds' unit of 100 rpm.
    line = replaced(line, "%3", FormatValue(point.speed, 100));
    if (point.source == ReferenceSource::Interpolated)
        line += ", " + std::string(kInterpolated.pick());
    else if (point.source == ReferenceSource::OutsideRange)
        line += ", " + std::string(kOutside.pick());
    std::string own = replaced(std::string(kThisCurve.pick()), "%1", degrees(point.advance));
    own = replaced(own, "%2", degrees(point.difference, true));
    return line + "\n" + own;
}

}  // namespace curveeditor
