#pragma once
// The reference curve in the views: the graph draws it under the edited curve (thinner,
// dashed, in a colour apart from both curves' colours for colour-blind readers and in a
// grey print, with hollow diamonds for its points) and names it in a legend; the table
// marks each value that differs from it with a corner triangle that leaves the value
// readable.

#include <QPainter>
#include <vector>

#include "curveeditor/comparison.h"
#include "curveeditor/model.h"
#include "curveeditor/views/viewstate.h"

namespace curveeditor::views {

constexpr std::uint32_t ReferenceColour = 0x0078BE;  // 0x00BBGGRR: dark amber

// The current sheet's row 0 against the reference, one entry per point; empty when no
// reference is shown.
std::vector<PointComparison> CompareWithReference(const TabModel& model, const TabView& view);

// The reference's line and points, in the graph's layout (before the edited curve).
void PaintReferenceCurve(QPainter& p, const TabModel& model, const TabView& view);
// Its legend at the top left of the plot (after everything else).
void PaintReferenceLegend(QPainter& p, const TabModel& model, const TabView& view);
// The marks of the differing value cells (after the cell texts).
void PaintReferenceMarks(QPainter& p, const TabModel& model, const TabView& view);

}  // namespace curveeditor::views
