#pragma once
// `tavrin plot FILE.ign [FILE.ign ...] -o OUT.png|svg|pdf`: the advance curves of
// parameter files on one graph, each file named in the legend, for sharing a tune.

#include <span>
#include <string>

namespace cli {

int runPlot(std::span<const std::string> args);

}  // namespace cli
