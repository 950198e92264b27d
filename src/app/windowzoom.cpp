// The window's side of the zoom: the View menu, the zoom chosen at start (the one that
// fits the screen unless the settings name one) and the window's size that follows it.

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>

#include "app/mainform.h"
#include "app/referencecurve.h"
#include "app/zoom.h"

namespace app {

void TMainForm::createViewMenu()
{
    MenuView = new QMenu(QStringLiteral("&View"), this);
    MenuView->setObjectName(QStringLiteral("MenuView"));
    menuBar()->insertMenu(MenuLanguage->menuAction(), MenuView);
    auto* group = new QActionGroup(this);
    for (int percent : kZoomChoices) {
        QAction* item = MenuView->addAction(QStringLiteral("%1 %").arg(percent));
        item->setObjectName(QStringLiteral("MenuZoom%1").arg(percent));
        item->setCheckable(true);
        item->setData(percent);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, percent] { setZoom(percent); });
    }
    MenuView->addSeparator();
    QAction* fit = MenuView->addAction(QStringLiteral("&Fit to screen"));
    fit->setObjectName(QStringLiteral("MenuZoomFit"));
    fit->setCheckable(true);
    fit->setData(0);
    group->addAction(fit);
    connect(fit, &QAction::triggered, this, [this] { setZoom(0); });
    zoom_ = std::make_unique<ZoomController>(client, statusBar(), curveEditor);
    referenceCurve = new ReferenceCurve(*this, *MenuView);
}

double TMainForm::zoom() const { return zoom_ ? zoom_->factor() : 1.0; }

QRect TMainForm::availableScreenArea() const
{
    if (options_.availableArea)
        return options_.availableArea();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(QPoint(0, 0), designedSize());
}

std::vector<QRect> TMainForm::availableScreenAreas() const
{
    if (options_.availableArea)
        return {options_.availableArea()};
    std::vector<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas.push_back(s->availableGeometry());
    return areas;
}

QMargins TMainForm::windowFrame() const
{
    // A title bar and borders as a common desktop draws them at 100 %, until the window
    // manager tells the real ones (once the window is shown).
    constexpr QMargins kAssumedFrame{8, 31, 8, 8};
    const QMargins known = windowHandle() && isVisible() ? windowHandle()->frameMargins() : QMargins();
    return known.isNull() ? kAssumedFrame : known;
}

void TMainForm::setZoom(int percent)
{
    settings.zoom = percent;
    const QRect area = availableScreenArea().marginsRemoved(windowFrame());
    const int menuHeight = menuBar()->sizeHint().height();
    const double factor =
        percent > 0 ? percent / 100.0 : fittingZoom(area.size() - QSize(0, menuHeight), zoom_->designSize());
    zoom_->apply(factor);
    for (QAction* item : MenuView->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toInt() == percent);
    // The window's minimum follows the zoomed status bar now, not when it is next shown.
    for (QWidget* w : {static_cast<QWidget*>(statusBar()), static_cast<QWidget*>(this)})
        if (w->layout()) {
            w->layout()->invalidate();
            w->layout()->activate();
        }
    // The window takes the size of the whole zoomed design as far as the screen allows
    // (a zoom larger than the screen scrolls), so a window restored smaller than that
    // opens at this size instead; its frame, title bar included, stays on the screen.
    const QSize wanted(client->width(), client->height() + menuHeight + statusBar()->height());
    const QSize size = wanted.boundedTo(area.size()).expandedTo(minimumSizeHint().boundedTo(area.size()));
    const QRect now = geometry();
    const int left = std::clamp(now.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int top = std::clamp(now.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    if (QRect(left, top, size.width(), size.height()) != now)
        setGeometry(left, top, size.width(), size.height());
    saveSettings();
}

void TMainForm::watchWindowFrame(QEvent::Type type)
{
    if (type == QEvent::Show && windowHandle() && !screenWatched_) {
        screenWatched_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { setZoom(settings.zoom); });
    }
    // The window manager's frame is known only after the window is shown: the window is
    // fitted again with it, the zoom too where it is the one that fits.
    if (!frameKnown_ && windowHandle() && isVisible() && !windowHandle()->frameMargins().isNull()) {
        frameKnown_ = true;
        setZoom(settings.zoom);
    }
}

}  // namespace app
