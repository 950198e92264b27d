#pragma once
// The SVG form of a log plot. Qt Svg writes it where the build has that module
// (log_plot_svg_qt.cpp); a build without it (log_plot_svg_none.cpp) says so.

#include <functional>
#include <string>

#include <QIODevice>
#include <QRectF>
#include <QString>

class QPainter;

namespace cli {

using PaintPlot = std::function<void(QPainter&, const QRectF& area)>;

// Paints the plot as SVG of `width` x `height` into `into`; false with `error` set when
// this build cannot.
bool paintSvgPlot(QIODevice& into, const PaintPlot& paint, const QString& heading, int width, int height,
                  std::string& error);

}  // namespace cli
