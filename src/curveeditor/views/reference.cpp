// The reference curve's painting; see reference.h.

#include "curveeditor/views/reference.h"

#include <QFontMetrics>
#include <algorithm>

#include "curveeditor/views/graph2d.h"
#include "curveeditor/views/primitives.h"

namespace curveeditor::views {
namespace {

// Qt measures the dash pattern in pen widths: 5 on, 3 off. The curve and the legend sample share
// this pen, so they look alike.
QPen referencePen(double width)
{
    QPen pen(colour(ReferenceColour), width, Qt::CustomDashLine);
    pen.setDashPattern({5, 3});
    return pen;
}

// A diamond with corners r pixels above, right of, below and left of `at`. It is filled with the
// current brush, which is why callers set white for hollow points.
void diamond(QPainter& p, QPointF at, double r)
{
    p.drawPolygon(QPolygonF({at + QPointF(0, -r), at + QPointF(r, 0), at + QPointF(0, r), at + QPointF(-r, 0)}));
}

// The graph parts need a shown reference, a sheet, both graph axes and a plot of positive width.
bool graphShown(const TabModel& m, const TabView& v)
{
    return v.reference.shown() && m.sheet && m.graph.horizontal && m.graph.value && v.graph.plotWidth > 0;
}

}  // namespace

// Builds the edited curve from the sheet's x values and row 0, column by column. It stops at the x
// count or MaxCols, whichever comes first.
std::vector<PointComparison> CompareWithReference(const TabModel& m, const TabView& v)
{
    if (!v.reference.shown() || !m.sheet)
        return {};
    const CSheet& s = *m.sheet;
    CurvePoints edited;
    for (int i = 0; i < s.x.count && i < MaxCols; ++i) {
        edited.speeds.push_back(s.x.values[std::size_t(i)]);
        edited.advances.push_back(s.cell(i, 0));
    }
    return CompareCurves(edited, v.reference.points);
}

void PaintReferenceCurve(QPainter& p, const TabModel& m, const TabView& v)
{
    if (!graphShown(m, v))
        return;
    const Graph2DState& g = v.graph;
    const CurvePoints& r = v.reference.points;
    QPolygonF line;
    // Point i of the reference in plot coordinates, scaled like the current curve.
    const auto at = [&](std::size_t i) {
        return QPointF(GraphX(g, r.speeds[i]), GraphY(g, m, r.advances[i], g.currentCurve));
    };
    // As the unit runs it: the first value from the left edge, the last one to the right edge.
    line << QPointF(g.plotLeft, at(0).y());
    for (std::size_t i = 0; i < r.speeds.size(); ++i)
        line << at(i);
    // Runs flat from the last point to the plot's right edge.
    line << QPointF(g.plotRight(), line.back().y());
    p.save();
    // The clip is one pixel larger than the plot, so lines along the right and bottom edges stay
    // visible.
    p.setClipRect(g.plotLeft, g.plotTop(), g.plotWidth + 1, g.plotHeight + 1);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(referencePen(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    p.setPen(QPen(colour(ReferenceColour), 1));
    p.setBrush(Qt::white);
    for (std::size_t i = 0; i < r.speeds.size(); ++i)
        diamond(p, at(i), 3.5);
    p.restore();
}

void PaintReferenceLegend(QPainter& p, const TabModel& m, const TabView& v)
{
    if (!graphShown(m, v))
        return;
    const Graph2DState& g = v.graph;
    p.save();
    p.setFont(viewFont(8));
    const QFontMetrics fm(p.font());
    const QString name = qtext(v.reference.name);
    // 36 pixels hold the sample line and the diamond beside the name. The box is capped at the
    // plot width minus 8, and the name is elided in the middle when it does not fit.
    const int width = std::min(fm.horizontalAdvance(name) + 36, g.plotWidth - 8);
    const QRect box(g.plotLeft + 6, g.plotTop() + 4, width, fm.height() + 4);
    p.setPen(QPen(colour(0xC0C0C0), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    const int mid = box.center().y();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(referencePen(1.2));
    p.drawLine(box.left() + 4, mid, box.left() + 26, mid);
    p.setPen(QPen(colour(ReferenceColour), 1));
    diamond(p, QPointF(box.left() + 15, mid), 3.5);
    p.setPen(Qt::black);
    p.drawText(QRect(box.left() + 31, box.top(), box.width() - 33, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(name, Qt::ElideMiddle, box.width() - 33));
    p.restore();
}

// A small filled triangle in the top-right corner of each shown row-0 cell whose point differs
// from the reference. l is row 0's position among the shown rows, negative once scrolled past.
void PaintReferenceMarks(QPainter& p, const TabModel& m, const TabView& v)
{
    const std::vector<PointComparison> points = CompareWithReference(m, v);
    if (points.empty())
        return;
    const TableGeometry& g = v.table;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour(ReferenceColour));
    for (int k = 0; k < g.shownCols; ++k) {
        const int col = g.firstCol + k;
        const int l = 0 - g.firstRow;  // the compared values are row 0
        if (col < 0 || col >= int(points.size()) || l < 0 || l >= g.shownRows || !points[std::size_t(col)].differs)
            continue;
        // right lies two pixels inside the cell's right edge, and the triangle is 7 pixels on each
        // leg.
        const int right = int((k + 1) * g.cellWidth + g.cellsLeft - 2), top = g.rowY(l) + 1;
        p.drawPolygon(QPolygon({QPoint(right - 7, top), QPoint(right, top), QPoint(right, top + 7)}));
    }
    p.restore();
}

}  // namespace curveeditor::views
