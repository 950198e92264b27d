#pragma once
// Plots as files: PNG, SVG or PDF by the file's extension, painted offscreen (no
// display needed): a recorded ride, its advance map, and the curves of parameter files.
// Builds without the Qt parts say so instead.

#include <string>
#include <vector>

#include "monitorlog/logformat.h"
#include "monitorlog/logtable.h"
#include "params/parameterset.h"

namespace cli {

// Writes the plot to `output` (never half-written); false with `error` set otherwise.
bool writeLogPlot(const std::vector<monitorlog::MonitorSample>& samples, const std::string& title,
                  const std::string& output, int width, int height, std::string& error);

// The measured advance of the ride over the curves it was programmed with.
bool writeAdvanceMap(const monitorlog::LogImage& log, const std::vector<monitorlog::MonitorSample>& samples,
                     const std::string& title, const std::string& output, int width, int height, std::string& error);

// A parameter file to plot: the name its legend shows and its (normalised) set.
struct PlotFile {
    std::string name;
    params::ParameterSet set;
};
enum class PlotCurves { A, B, Both };

// The advance curves of the files on one graph.
bool writeCurvePlot(const std::vector<PlotFile>& files, PlotCurves curves, const std::string& title,
                    const std::string& output, int width, int height, std::string& error);

}  // namespace cli
