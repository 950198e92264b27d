// The folder of the "exe dir" commands: the program's own for a portable copy, the
// user's data folder for an installed program.

#include <fstream>
#include <string>
#include <system_error>

#include "storage/settings.h"

namespace storage {
namespace {

// Installed programs live under these; even root's program must not write there.
bool systemFolder(const std::filesystem::path& folder)
{
    const std::string text = folder.lexically_normal().generic_string();
    for (const char* root : {"/usr/", "/opt/", "/bin/", "/sbin/", "/snap/"})
        if (text.starts_with(root))
            return true;
    return false;
}

// Whether a file can be created in `folder`: tried, as permissions, read-only mounts and
// the system's own file protection all have their say.
bool takesFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return false;
    const std::filesystem::path probe = folder / ".tavrin-write-probe";
    const bool written = std::ofstream(probe).good();
    std::filesystem::remove(probe, error);
    return written;
}

}  // namespace

std::filesystem::path exeDirFolder(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& userDataFolder)
{
    if (!systemFolder(programFolder) && takesFiles(programFolder))
        return programFolder;
    std::error_code error;
    std::filesystem::create_directories(userDataFolder, error);
    return userDataFolder;
}

}  // namespace storage
