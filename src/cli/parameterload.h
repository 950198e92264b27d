#pragma once
// How the commands load a parameter file, and the one-line texts they report with.

#include <string>
#include <string_view>

#include "params/parameterset.h"
#include "storage/parameterfile.h"

namespace cli {

struct LoadedFile {
    params::ParameterSet set;
    storage::ReadResult result;
};

// The file loaded as the window's Open loads it (storage::loadParameterSet), over the
// preset defaults: the command line has no edited set, and a new window starts with those.
LoadedFile loadOverDefaults(const std::string& path);

// Why nothing was read from a file that was not accepted as unreadable, English.
std::string_view notReadText(const storage::ReadResult& result);

// The text on one line: its line breaks become blanks.
std::string oneLine(std::string text);

}  // namespace cli
