/*
 * Loads a parameter file over the preset defaults and supplies the one-line texts that the
 * commands print about how it was read.
 */
#include "cli/parameterload.h"

#include "util/pathtext.h"

namespace cli {

LoadedFile loadOverDefaults(const std::string& path)
{
    LoadedFile loaded;
    // The defaults are applied first, so any setting the file lacks keeps its preset value rather
    // than a zero.
    params::applyPresetDefaults(loaded.set);
    loaded.result = storage::loadParameterSet(util::pathFromText(path), loaded.set, false);
    return loaded;
}

std::string_view notReadText(const storage::ReadResult& result)
{
    if (result.notRegularFile)
        return "is not a regular file (a pipe, a device or a folder); nothing was read";
    return "cannot be read as a parameter file";
}

std::string oneLine(std::string text)
{
    // Only '\n' is replaced; a '\r' stays in the text.
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

}  // namespace cli
