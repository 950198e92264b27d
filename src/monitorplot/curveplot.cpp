// Painting of the curve plot and the advance map; see curveplot.h.

#include "monitorplot/curveplot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QPainter>

#include "lang/langtext.h"

namespace monitorplot {
namespace {

// Colours that stay apart for colour-blind readers; the dash patterns tell the curves
// apart in a grey print too.
const QColor kPalette[] = {{0, 114, 178}, {213, 94, 0}, {0, 158, 115}, {204, 121, 167},
                           {230, 159, 0}, {86, 180, 233}, {0, 0, 0}};
// Indexed by the file number, shifted one step for curve B (see paintCurvePlot), so two curves of
// one file differ in dash while different files also differ in colour.
const Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
// Curve A and curve B as the window marks them: A red, B blue.
const QColor kCurveAColour(213, 94, 0);
const QColor kCurveBColour(0, 114, 178);
// The grid is light enough that the curves and their markers stand out over it; the frame is drawn
// darker.
const QColor kGrid(225, 225, 225);
const QColor kFrame(120, 120, 120);

// Each text holds one version per language, separated by "##"; text() and pick() choose the
// current language's one.
const lang::LangText kSpeedText = "###Engine speed [rpm]##Drehzahl [U/min]##Otáčky [ot/min]";
const lang::LangText kAdvanceText = "###Advance [°]##Vorzündung [°]##Předstih [°]";
const lang::LangText kLimiterText = "###▲ limiter  △ start limiter##▲ Begrenzer  △ Startbegrenzer"
                                    "##▲ omezovač  △ startovací omezovač";
const lang::LangText kMeasuredA = "###measured, curve A##gemessen, Kurve A##naměřeno, křivka A";
const lang::LangText kMeasuredB = "###measured, curve B##gemessen, Kurve B##naměřeno, křivka B";
const lang::LangText kProgrammedA = "###programmed curve A##programmierte Kurve A##naprogramovaná křivka A";
const lang::LangText kProgrammedB = "###programmed curve B##programmierte Kurve B##naprogramovaná křivka B";
const lang::LangText kNoCurve = "###No programmed curve in the log##Keine programmierte Kurve im Protokoll"
                                "##Záznam neobsahuje naprogramovanou křivku";
const lang::LangText kNoPoints = "###No measured advance above the basic-advance speed##Keine gemessene "
                                 "Vorzündung über der Grundzündungsdrehzahl##Žádný naměřený předstih nad "
                                 "otáčkami základního předstihu";

// The size comes from the string_view because the picked part need not end with a null character.
QString text(const lang::LangText& t)
{
    const std::string_view picked = t.pick();
    return QString::fromUtf8(picked.data(), qsizetype(picked.size()));
}

// Rounds up to a multiple of `step` but never below one step: roundUp(5250, 1000) is 6000 and
// roundUp(0, 5) is 5.
double roundUp(double value, double step) { return std::max(step, std::ceil(value / step) * step); }

// One pixel of font per 45 pixels of height, kept within 10 to 16: a 600 px area gives 13, a 300
// px area 10 (6 raised to the minimum), a 900 px area 16 (20 lowered to the maximum).
int fontPixels(const QRectF& area) { return std::clamp(int(area.height() / 45), 10, 16); }

QFont plotFont(QPainter& p, const QRectF& area)
{
    QFont font = p.font();
    font.setPixelSize(fontPixels(area));
    return font;
}

// The plot rectangle inside `area`, leaving room for the title, the labels and the
// limiter marks under the speed axis. From the font's pixel size alone, so that the
// layout is known without fonts (the tests check points against it).
QRectF plotRect(const QRectF& area, int curveCount)
{
    const double line = fontPixels(area) * 1.3;
    const double left = area.left() + line * 3.2 + 20;
    const double top = area.top() + line + 16;
    const double bottom = area.bottom() - line * 2 - 16 - 4 * std::min(curveCount, 8);
    return QRectF(left, top, area.right() - 16 - left, bottom - top);
}

// The speed axis reaches 5% past the highest speed, rounded up to 1000: 12000 gives 12600, then
// 13000. The advance axis starts at 0 or a lower multiple of 5, so -3 becomes -5, and ends 2
// degrees above the maximum, rounded up to 5, so 38 becomes 40.
SpeedScale scaleFor(const QRectF& plot, int maxRpm, int minAdvance, int maxAdvance)
{
    SpeedScale s;
    s.plot = plot;
    s.maxRpm = roundUp(maxRpm * 1.05, 1000);
    s.minAdvance = std::min(0.0, std::floor(minAdvance / 5.0) * 5);
    s.maxAdvance = roundUp(maxAdvance + 2, 5);
    return s;
}

void grid(QPainter& p, const SpeedScale& s)
{
    const QFontMetricsF metrics(p.font());
    const double rpmStep = niceStep(s.maxRpm, 10);
    // The 1e-6 slack keeps the last line at maxRpm when the repeated additions of the step fall a
    // little short of it.
    for (double r = 0; r <= s.maxRpm + 1e-6; r += rpmStep) {
        const double x = s.x(r);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(x, s.plot.top()), QPointF(x, s.plot.bottom()));
        p.setPen(Qt::black);
        const QString label = QString::number(qint64(std::lround(r)));
        const double w = metrics.horizontalAdvance(label);
        // The last label stays inside the picture.
        p.drawText(QPointF(std::min(x - w / 2, s.plot.right() + 14 - w), s.plot.bottom() + metrics.ascent() + 4), label);
    }
    const double advanceStep = niceStep(s.maxAdvance - s.minAdvance, 8);
    // Starts at minAdvance, which scaleFor puts on a multiple of 5, so the zero line is among the
    // lines whenever the step divides it.
    for (double a = s.minAdvance; a <= s.maxAdvance + 1e-6; a += advanceStep) {
        const double y = s.y(a);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(s.plot.left(), y), QPointF(s.plot.right(), y));
        p.setPen(Qt::black);
        const QString label = QString::number(qint64(std::lround(a)));
        // Right-aligned 6 px left of the frame and centred on its line by half the ascent.
        p.drawText(QPointF(s.plot.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1), label);
    }
}

void axisTitles(QPainter& p, const QRectF& area, const SpeedScale& s)
{
    const QFontMetricsF metrics(p.font());
    p.setPen(Qt::black);
    const QString speed = text(kSpeedText);
    // Centred under the plot at the bottom of the area, below the speed labels and the limiter
    // rows.
    p.drawText(QPointF(s.plot.center().x() - metrics.horizontalAdvance(speed) / 2, area.bottom() - 8), speed);
    const QString advance = text(kAdvanceText);
    p.save();
    // Moves the origin to where the rotated text begins, at its lower end, so that after turning
    // by -90 degrees it reads bottom to top, centred on the plot's height; save and restore undo
    // the transform.
    p.translate(area.left() + metrics.ascent() + 4, s.plot.center().y() + metrics.horizontalAdvance(advance) / 2);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), advance);
    p.restore();
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    // Drawn after the curves in both callers, so the frame lies over the ends of lines that touch
    // the edge.
    p.drawRect(s.plot);
}

void title(QPainter& p, const QRectF& area, const QString& heading)
{
    const QFontMetricsF metrics(p.font());
    p.setPen(Qt::black);
    // Elided in the middle to the area's width less 20 px, so a long heading keeps both its start
    // and its end.
    p.drawText(QRectF(area.left() + 10, area.top() + 6, area.width() - 20, metrics.height() + 2),
               Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(heading, Qt::ElideMiddle, area.width() - 20));
}

// The curve as the unit runs it: its first value from standstill, its last one beyond.
QPolygonF curveLine(const SpeedScale& s, const SpeedCurve& c)
{
    // Points (1000, 10) and (5000, 30) on a 6000 rpm axis give (0, 10), (1000, 10), (5000, 30),
    // (6000, 30). Only as many points as the shorter of the two vectors are used; with none the
    // polygon stays empty.
    QPolygonF line;
    const std::size_t n = std::min(c.rpm.size(), c.advance.size());
    if (n == 0)
        return line;
    line << QPointF(s.x(0), s.y(c.advance[0]));
    for (std::size_t i = 0; i < n; ++i)
        line << QPointF(s.x(c.rpm[i]), s.y(c.advance[i]));
    line << QPointF(s.x(s.maxRpm), s.y(c.advance[n - 1]));
    return line;
}

void drawCurve(QPainter& p, const SpeedScale& s, const SpeedCurve& c, const QPen& pen, double markerSize)
{
    // The line goes first, then the markers with a white fill and a 1 px outline, so each marker
    // hides the line through it.
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(curveLine(s, c));
    p.setPen(QPen(pen.color(), 1));
    p.setBrush(Qt::white);
    for (std::size_t i = 0; i < std::min(c.rpm.size(), c.advance.size()); ++i)
        p.drawEllipse(QPointF(s.x(c.rpm[i]), s.y(c.advance[i])), markerSize, markerSize);
}

// Limiter marks under the speed axis, one row per curve so that equal limiters stay visible.
void limiterMarks(QPainter& p, const SpeedScale& s, const SpeedCurve& c, const QColor& colour, int row)
{
    const QFontMetricsF metrics(p.font());
    // Row 0 sits just under the speed labels, each further row 4 px lower, which matches the 4 px
    // per curve that plotRect leaves.
    const double top = s.plot.bottom() + metrics.height() + 6 + 4 * row;
    const auto triangle = [&](int rpm, bool filled) {
        // A speed of 0 means no limiter; one above the axis would fall outside the plot.
        if (rpm <= 0 || rpm > s.maxRpm)
            return;
        const double x = s.x(rpm);
        p.setPen(QPen(colour, 1));
        p.setBrush(filled ? QBrush(colour) : QBrush(Qt::white));
        p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x - 5, top + 8), QPointF(x + 5, top + 8)}));
    };
    // The hollow start limiter goes first so that the filled hard limiter lies on top when both
    // are at the same speed.
    triangle(c.startLimiterRpm, false);
    triangle(c.limiterRpm, true);
}

struct LegendItem {
    QString name;
    QPen pen;
    bool dot = false;  // a measured point rather than a line
};

void legend(QPainter& p, const QRectF& plot, const std::vector<LegendItem>& items, const QString& note)
{
    const QFontMetricsF metrics(p.font());
    // The box is wide enough for the widest name plus 34 px for the sample line and its gap, or
    // for the note. It is one line high per item, plus one for the note, and sits 8 px inside the
    // plot's top right corner.
    double width = metrics.horizontalAdvance(note);
    for (const LegendItem& item : items)
        width = std::max(width, metrics.horizontalAdvance(item.name) + 34);
    const double line = metrics.height() + 2;
    const QRectF box(plot.right() - width - 18, plot.top() + 8, width + 10,
                     line * double(items.size() + (note.isEmpty() ? 0 : 1)) + 6);
    p.setPen(QPen(kFrame, 1));
    // The alpha of 235 lets the grid show faintly through the legend.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRect(box);
    double y = box.top() + 3;
    for (const LegendItem& item : items) {
        const double mid = y + line / 2;
        // Measured points get a dot in the legend; curves get a 24 px stretch of their pen.
        if (item.dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(item.pen.color());
            p.drawEllipse(QPointF(box.left() + 17, mid), 3, 3);
        } else {
            p.setPen(item.pen);
            p.drawLine(QPointF(box.left() + 5, mid), QPointF(box.left() + 29, mid));
        }
        p.setPen(Qt::black);
        p.drawText(QPointF(box.left() + 34, mid + metrics.ascent() / 2 - 1), item.name);
        y += line;
    }
    if (!note.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QPointF(box.left() + 5, y + line / 2 + metrics.ascent() / 2 - 1), note);
    }
}

// Only widens the bounds it is given, so callers seed them. The limiter speeds count too, so every
// limiter mark lands inside the speed axis.
void extent(const std::vector<SpeedCurve>& curves, int& maxRpm, int& minAdvance, int& maxAdvance)
{
    for (const SpeedCurve& c : curves) {
        for (const int r : c.rpm)
            maxRpm = std::max(maxRpm, r);
        maxRpm = std::max({maxRpm, c.limiterRpm, c.startLimiterRpm});
        for (const int a : c.advance) {
            maxAdvance = std::max(maxAdvance, a);
            minAdvance = std::min(minAdvance, a);
        }
    }
}

}  // namespace

void paintCurvePlot(QPainter& p, const QRectF& area, const std::vector<SpeedCurve>& curves, const QString& heading)
{
    // save and restore give the caller back its painter state (font, pen, brush, render hints).
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, Qt::white);
    p.setFont(plotFont(p, area));
    title(p, area, heading);
    // With no curves the graph still spans 1000 rpm and 0 to 10 degrees.
    int maxRpm = 1000, minAdvance = 0, maxAdvance = 10;
    extent(curves, maxRpm, minAdvance, maxAdvance);
    // The curve count sets how many limiter rows plotRect leaves under the axis.
    const SpeedScale s = scaleFor(plotRect(area, int(curves.size())), maxRpm, minAdvance, maxAdvance);
    grid(p, s);
    // The pen grows with the picture, 1 px per 500 px of width, at least 2.
    const double width = std::max(2.0, area.width() / 500);
    std::vector<LegendItem> items;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const SpeedCurve& c = curves[i];
        // A negative file number counts as 0. File 2, curve B gets kPalette[2] and kDashes[3], the
        // dash-dot line; colours repeat after seven files, dashes after five.
        const std::size_t file = std::size_t(std::max(c.file, 0));
        const QColor colour = kPalette[file % std::size(kPalette)];
        QPen pen(colour, width, kDashes[(file + (c.curve == 'B' ? 1 : 0)) % std::size(kDashes)]);
        pen.setJoinStyle(Qt::RoundJoin);
        drawCurve(p, s, c, pen, width + 1.5);
        // The curve's index in the list picks its row, so curves with equal limiters still get
        // separate marks.
        limiterMarks(p, s, c, colour, int(i));
        items.push_back({c.name, pen});
    }
    axisTitles(p, area, s);
    legend(p, s.plot, items, text(kLimiterText));
    p.restore();
}

// Speeds and limiters are stored in hundreds of rpm, hence the factor 100. Any curve number but 1
// reads curve A. The point count is clamped to 1..kCurvePoints, so even a count of 0 reads one
// point and the reads stay within the curve's table.
SpeedCurve curveOfSet(const params::ParameterSet& set, int curve, const QString& name)
{
    using params::ParameterSet;
    namespace idx = params::idx;
    SpeedCurve c;
    c.name = name;
    c.curve = curve == 1 ? 'B' : 'A';
    const int count = std::clamp(int(set[ParameterSet::forCurve(idx::PointsA, curve)]), 1, params::kCurvePoints);
    for (int i = 0; i < count; ++i) {
        c.rpm.push_back(set[(curve == 1 ? idx::SpeedB : idx::SpeedA) + i] * 100);
        c.advance.push_back(set[(curve == 1 ? idx::AdvanceB : idx::AdvanceA) + i]);
    }
    c.limiterRpm = set[ParameterSet::forCurve(idx::HardLimiterA, curve)] * 100;
    c.startLimiterRpm = set[ParameterSet::forCurve(idx::StartLimiterA, curve)] * 100;
    return c;
}

std::vector<SpeedCurve> programmedCurves(const monitorlog::LogImage& log, const Samples& samples)
{
    std::optional<params::ParameterSet> found;
    // The unit's set comes first, the window's set only if the log holds no usable unit set. In
    // each pass the records are read from the last back, and the first one of the right size that
    // is not all zero is taken.
    for (const int type : {monitorlog::UnitParameters, monitorlog::Parameters}) {
        for (int k = log.recordCount() - 1; k >= 0 && !found; --k) {
            const monitorlog::RecordView r = log.record(k);
            params::ParameterSet set;
            // A log without a set carries 100 zero bytes, which no unit holds.
            if (r.type != type || r.payload.size() != set.bytes.size() ||
                std::all_of(r.payload.begin(), r.payload.end(), [](auto b) { return b == 0; }))
                continue;
            std::copy(r.payload.begin(), r.payload.end(), set.bytes.begin());
            found = set;
        }
        if (found)
            break;
    }
    if (!found)
        return {};
    // Indexed by curve == 'B': 0 is curve A, 1 curve B.
    bool used[2] = {false, false};
    for (const monitorlog::MonitorSample& m : samples)
        used[m.curve == 'B'] = true;
    if (!used[0] && !used[1])
        used[(*found)[params::idx::CurveMode] == params::ModeB] = true;
    std::vector<SpeedCurve> curves;
    // Curve A always comes before curve B.
    for (const int curve : {0, 1})
        if (used[curve])
            curves.push_back(curveOfSet(*found, curve, QString()));
    return curves;
}

std::vector<MapPoint> advanceMapPoints(const Samples& samples)
{
    std::vector<MapPoint> points;
    // Samples at standstill, at the basic advance or with no speed follow no curve and are left
    // out.
    for (const monitorlog::MonitorSample& m : samples)
        if (m.turning && !m.basic && m.rpm > 0)
            points.push_back({m.rpm, m.advance, m.curve});
    return points;
}

SpeedScale advanceMapScale(const QRectF& area, const std::vector<MapPoint>& points,
                           const std::vector<SpeedCurve>& curves)
{
    // The same seeds as paintCurvePlot; the measured points widen the bounds as well, so every
    // point falls inside the plot.
    int maxRpm = 1000, minAdvance = 0, maxAdvance = 10;
    extent(curves, maxRpm, minAdvance, maxAdvance);
    for (const MapPoint& m : points) {
        maxRpm = std::max(maxRpm, m.rpm);
        maxAdvance = std::max(maxAdvance, m.advance);
        minAdvance = std::min(minAdvance, m.advance);
    }
    return scaleFor(plotRect(area, int(curves.size())), maxRpm, minAdvance, maxAdvance);
}

void paintAdvanceMap(QPainter& p, const QRectF& area, const Samples& samples,
                     const std::vector<SpeedCurve>& programmed, const QString& heading)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, Qt::white);
    p.setFont(plotFont(p, area));
    title(p, area, heading);
    const std::vector<MapPoint> points = advanceMapPoints(samples);
    const SpeedScale s = advanceMapScale(area, points, programmed);
    grid(p, s);
    const double width = std::max(2.0, area.width() / 500);
    std::vector<LegendItem> items;
    for (std::size_t i = 0; i < programmed.size(); ++i) {
        const SpeedCurve& c = programmed[i];
        // Darker than the measured points of the same curve, so the programmed line stands out
        // among them; curve B is dashed as well.
        const QColor colour = (c.curve == 'B' ? kCurveBColour : kCurveAColour).darker(140);
        const QPen pen(colour, width, c.curve == 'B' ? Qt::DashLine : Qt::SolidLine);
        drawCurve(p, s, c, pen, width + 1.5);
        limiterMarks(p, s, c, colour, int(i));
        items.push_back({text(c.curve == 'B' ? kProgrammedB : kProgrammedA), pen});
    }
    // Radius 1 px per 400 px of width, at least 2; the alpha of 170 lets dense clusters look
    // darker.
    const double radius = std::max(2.0, area.width() / 400);
    bool seen[2] = {false, false};
    p.setPen(Qt::NoPen);
    for (const MapPoint& m : points) {
        const bool b = m.curve == 'B';
        seen[b] = true;
        QColor colour = b ? kCurveBColour : kCurveAColour;
        colour.setAlpha(170);
        p.setBrush(colour);
        p.drawEllipse(QPointF(s.x(m.rpm), s.y(m.advance)), radius, radius);
    }
    // Entries for measured points follow the programmed ones and appear only for curves that have
    // points.
    for (const int b : {0, 1})
        if (seen[b])
            items.push_back({text(b ? kMeasuredB : kMeasuredA), QPen(b ? kCurveBColour : kCurveAColour), true});
    axisTitles(p, area, s);
    // The limiter note shows only with programmed curves, since only they draw limiter marks.
    legend(p, s.plot, items, programmed.empty() ? QString() : text(kLimiterText));
    p.setPen(Qt::black);
    if (programmed.empty())
        p.drawText(s.plot.adjusted(0, 0, 0, -s.plot.height() / 2), Qt::AlignCenter, text(kNoCurve));
    if (points.empty())
        p.drawText(s.plot.adjusted(0, s.plot.height() / 2, 0, 0), Qt::AlignCenter, text(kNoPoints));
    p.restore();
}

}  // namespace monitorplot
