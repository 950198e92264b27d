#pragma once
// Advance against engine speed: the curves of parameter files on one graph (to share a
// tune), and the advance map of a recorded ride (the measured points over the programmed
// curve). Painted with QPainter on any paint device, in the look of the ride plot.

#include <vector>

#include <QRectF>
#include <QString>

#include "monitorlog/logformat.h"
#include "monitorplot/monitorplot.h"
#include "params/parameterset.h"

class QPainter;

namespace monitorplot {

// One advance curve: engine speeds in rpm (increasing) with the advance in degrees.
struct SpeedCurve {
    QString name;  // the legend's text
    std::vector<int> rpm;
    std::vector<int> advance;
    int limiterRpm = 0;       // the hard limiter, marked on the speed axis; 0: none
    int startLimiterRpm = 0;  // the start limiter, marked likewise; 0: none
    char curve = 'A';         // which curve of its set it is
    int file = 0;             // curves of one file share its colour; curve B is dashed
};

// Curve `curve` (0 A, 1 B) of a parameter set with its limiters, named `name`.
SpeedCurve curveOfSet(const params::ParameterSet& set, int curve, const QString& name);

// The curves a recorded ride was programmed with: from the log's last parameter record
// of the unit (the set it ran), else of the window; the curves the ride used, else the
// one the set's curve mode names. Empty when the log holds no valid set.
std::vector<SpeedCurve> programmedCurves(const monitorlog::LogImage& log, const Samples& samples);

// The files' curves, each in its own colour and named in the legend, their limiters
// marked under the speed axis.
void paintCurvePlot(QPainter& painter, const QRectF& area, const std::vector<SpeedCurve>& curves,
                    const QString& title);

// A measured point of the advance map.
struct MapPoint {
    int rpm = 0;
    int advance = 0;
    char curve = 'A';
};
// The samples that follow a curve: the engine turning above the basic-advance speed
// (below it the unit fires at the base advance, whatever the curve).
std::vector<MapPoint> advanceMapPoints(const Samples& samples);

// Where the graph of paintCurvePlot / paintAdvanceMap puts speeds and advances.
struct SpeedScale {
    QRectF plot;
    double maxRpm = 1000, minAdvance = 0, maxAdvance = 10;
    double x(double rpm) const { return plot.left() + rpm / maxRpm * plot.width(); }
    double y(double advance) const
    {
        return plot.bottom() - (advance - minAdvance) / (maxAdvance - minAdvance) * plot.height();
    }
};
SpeedScale advanceMapScale(const QRectF& area, const std::vector<MapPoint>& points,
                           const std::vector<SpeedCurve>& curves);

// The measured advance against the measured speed as points (curve A and curve B in
// their own colours) over the programmed curves as lines.
void paintAdvanceMap(QPainter& painter, const QRectF& area, const Samples& samples,
                     const std::vector<SpeedCurve>& programmed, const QString& title);

}  // namespace monitorplot
