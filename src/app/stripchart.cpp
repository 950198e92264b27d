// The player's strip chart; see stripchart.h.

#include "app/stripchart.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QMouseEvent>
#include <QPainter>

#include "lang/langtext.h"
#include "monitorlog/logtable.h"

namespace app {
namespace {

// Set as the tooltip again on each follow(), so it follows a language change.
const lang::LangText kHint = "###Engine speed (blue) and advance (red) of the whole log; click to jump there##"
                             "Drehzahl (blau) und Vorzündung (rot) des ganzen Protokolls; ein Klick springt dorthin##"
                             "Otáčky (modře) a předstih (červeně) celého záznamu; kliknutím skočíte na dané místo";

const lang::LangText kAdvanceMapItem = "###Advance map...##Vorzündungskennfeld...##Mapa předstihu...";
const lang::LangText kAdvanceMapTitle = "###Advance map: measured points over the programmed curve##Vorzündungskennfeld: "
                                        "gemessene Punkte über der programmierten Kurve##Mapa předstihu: naměřené body "
                                        "nad naprogramovanou křivkou";

// Passes the picked view with its size, so it needs no terminating null.
QString text(const lang::LangText& t)
{
    const std::string_view picked = t.pick();
    return QString::fromUtf8(picked.data(), qsizetype(picked.size()));
}

// The advance map of one log, painted at the window's size.
class AdvanceMapWindow : public QWidget {
public:
    // A separate top-level window owned by the chart and deleted when it is closed; the chart's
    // QPointer then becomes null, so showAdvanceMap creates a new window next time.
    AdvanceMapWindow(QWidget* owner, const StripChart& chart) : QWidget(owner, Qt::Window), chart_(chart)
    {
        setObjectName(QStringLiteral("AdvanceMapWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        resize(800, 560);
    }

protected:
    // Reads the chart's current samples and curves on each paint, so an update() after a new log
    // is enough to refresh it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        monitorplot::paintAdvanceMap(painter, QRectF(rect()), chart_.samples(), chart_.programmedCurves(),
                                     windowTitle());
    }

private:
    // Valid for the window's whole life, because the window is a child of the chart and is
    // destroyed with it.
    const StripChart& chart_;
};

}  // namespace

// Its context menu lists only the advance-map action; the chart stays hidden until follow()
// receives a log with records.
StripChart::StripChart(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    advanceMapAction_ = new QAction(this);
    advanceMapAction_->setObjectName(QStringLiteral("ActionAdvanceMap"));
    connect(advanceMapAction_, &QAction::triggered, this, &StripChart::showAdvanceMap);
    addAction(advanceMapAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    hide();
}

// Reuses an open window; the title is set each time so it takes the current language.
void StripChart::showAdvanceMap()
{
    if (!advanceMap_)
        advanceMap_ = new AdvanceMapWindow(this, *this);
    advanceMap_->setWindowTitle(text(kAdvanceMapTitle));
    advanceMap_->update();
    advanceMap_->show();
    advanceMap_->raise();
}

void StripChart::follow(const monitorlog::LogImage* log, int position)
{
    // For no log or an empty one, the caches are reset, so the next log with records counts as
    // new; the map window is also closed.
    if (!log || log->recordCount() == 0) {
        followedData_ = nullptr;
        followedRecords_ = -1;
        samples_.clear();
        programmed_.clear();
        if (advanceMap_)
            advanceMap_->close();
        hide();
        return;
    }
    // A newly loaded log brings a new data block.
    if (log->data.data() != followedData_ || log->recordCount() != followedRecords_) {
        followedData_ = log->data.data();
        followedRecords_ = log->recordCount();
        initialRecords_ = log->initialRecords;
        recordTimes_.clear();
        monitorRecords_.clear();
        // One pass stores every record's time and the indices of the monitor records; positionAt
        // searches only the monitor records.
        for (int k = 0; k < log->recordCount(); ++k) {
            const monitorlog::RecordView r = log->record(k);
            recordTimes_.push_back(r.timeMs);
            if (r.type == monitorlog::Monitor)
                monitorRecords_.push_back(k);
        }
        // The samples and curves are recomputed only for a new log, not on every position change.
        samples_ = monitorlog::monitorSamples(*log);
        programmed_ = monitorplot::programmedCurves(*log, samples_);
        if (advanceMap_)
            advanceMap_->update();
    }
    const std::string_view hint = kHint.pick();  // in the language of the moment
    setToolTip(QString::fromUtf8(hint.data(), qsizetype(hint.size())));
    advanceMapAction_->setText(text(kAdvanceMapItem));
    // Repaints only when the mark moved or the chart was hidden, so following the same position
    // again costs no paint.
    if (position != position_ || !isVisible()) {
        position_ = position;
        update();
    }
    show();
}

// Position p maps to record initialRecords + p - 1, e.g. 3 initial records and position 2 give
// record 4. Position 0, or an index outside the records, puts the mark at the first sample's time;
// with no samples it returns -1.
double StripChart::markSeconds() const
{
    if (samples_.empty())
        return -1;
    const int k = initialRecords_ + position_ - 1;
    if (position_ <= 0 || k < 0 || k >= int(recordTimes_.size()))
        return samples_.front().seconds;
    return recordTimes_[std::size_t(k)] / 1000.0;
}

double StripChart::markX() const
{
    const double seconds = markSeconds();
    // A negative time becomes -1, the "no mark" value of markX.
    return seconds < 0 ? -1 : monitorplot::stripXAt(QRectF(rect()), samples_, seconds);
}

int StripChart::positionAt(double x) const
{
    if (monitorRecords_.empty())
        return -1;
    // The strip's scale turns x into seconds, and then into ms so they compare with recordTimes_.
    const double ms = monitorplot::stripSecondsAt(QRectF(rect()), samples_, x) * 1000;
    const auto nearer = [&](int a, int b) {
        return std::abs(recordTimes_[std::size_t(a)] - ms) < std::abs(recordTimes_[std::size_t(b)] - ms);
    };
    // Picks the monitor record nearest in time, the earlier one on a tie; e.g. monitor records at
    // 1000 and 1400 ms with a click at 1150 ms give the 1000 ms record.
    const int k = *std::min_element(monitorRecords_.begin(), monitorRecords_.end(), nearer);
    // The inverse of markSeconds' mapping: index 4 with 3 initial records gives position 2.
    return k - initialRecords_ + 1;
}

void StripChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    monitorplot::paintStrip(painter, QRectF(rect()), samples_, markSeconds());
}

void StripChart::mousePressEvent(QMouseEvent* event)
{
    // Other buttons get the base class's handling.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int position = positionAt(event->position().x());
    // A result below 1 (no monitor record, or the nearest one lies among the initial records)
    // emits nothing.
    if (position >= 1)
        Q_EMIT seekRequested(position);
}

}  // namespace app
