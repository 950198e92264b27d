// tavrin-settings-chapter LANG OUT.md: writes the user guide's chapter on the settings of
// the main window, one "### caption" section a control, from the table the window shows.

#include <cstdio>
#include <string>
#include <string_view>

#include "help/settinghelp.h"
#include "storage/atomicfile.h"

int main(int argc, char** argv)
{
    const std::string_view codes[] = {"en", "de", "cs"};
    int language = -1;
    for (int i = 0; i < 3 && argc == 3; ++i)
        if (codes[i] == argv[1])
            language = i;
    if (language < 0) {
        std::fprintf(stderr, "usage: tavrin-settings-chapter en|de|cs OUT.md\n");
        return 2;
    }
    if (!storage::writeFileAtomically(argv[2], help::settingsChapter(language))) {
        std::fprintf(stderr, "tavrin-settings-chapter: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
