#pragma once
// The comparison of an edited ignition curve with a reference curve (the unit's, a
// file's, the other curve): the reference's advance at each edited point's engine speed,
// taken along the reference's own speeds, so curves with other speeds or another number
// of points still compare point by point. No Qt here; the painters and the tooltips
// read the result.

#include <string>
#include <string_view>
#include <vector>

#include "params/parameterset.h"

namespace curveeditor {

// A point differs from the reference from this many degrees on.
constexpr double kDifferenceThreshold = 0.5;

// A curve as the unit runs it: engine speeds in 100 rpm (increasing) and the advance in
// degrees at each. Empty: no curve.
struct CurvePoints {
    std::vector<int> speeds;
    std::vector<int> advances;
    bool empty() const { return speeds.empty() || advances.size() < speeds.size(); }
};

// The used points of `curve` (0 A, 1 B) of a parameter set.
CurvePoints CurveOf(const params::ParameterSet& set, int curve);

// Where the reference's value at a speed came from.
enum class ReferenceSource { AtPoint, Interpolated, OutsideRange };

struct PointComparison {
    int speed = 0;          // of the edited point, 100 rpm
    int advance = 0;        // of the edited point, degrees
    double reference = 0;   // the reference's advance at that speed
    double difference = 0;  // edited minus reference
    bool differs = false;   // |difference| >= kDifferenceThreshold
    ReferenceSource source = ReferenceSource::AtPoint;
};

// The reference's advance at `speed`: its own point's value where it has one there,
// linear between its two neighbouring points, its first or last value outside its range
// (the unit keeps the end values there too).
double ReferenceAdvanceAt(const CurvePoints& reference, double speed, ReferenceSource* source = nullptr);

// One entry per point of `edited`; empty when either curve is empty.
std::vector<PointComparison> CompareCurves(const CurvePoints& edited, const CurvePoints& reference);

// The tooltip of an edited point in the current language: the reference (named
// `referenceName`) at that speed, how its value was found, and the difference.
std::string ComparisonTip(const PointComparison& point, std::string_view referenceName);

}  // namespace curveeditor
