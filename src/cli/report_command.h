#pragma once
// `tavrin report [-o FILE]`: the report for support, with one port search of its own.

#include <span>
#include <string>

namespace cli {

int runReport(std::span<const std::string> args);

}  // namespace cli
