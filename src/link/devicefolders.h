#pragma once
// The folders the link finds serial devices in: the port map, the system's device folder
// and its tty classes in sysfs. Tests point them at folders of their own. The port map
// (portmap.h) and the USB adapters (usbadapters.h) both work on them.

#include <filesystem>
#include <utility>

namespace devlink {

struct DeviceFolders {
    DeviceFolders(std::filesystem::path portMap = {}, std::filesystem::path dev = "/dev",
                  std::filesystem::path sysTty = "/sys/class/tty", bool automatic = true)
        : portMap(std::move(portMap)), dev(std::move(dev)), sysTty(std::move(sysTty)), automatic(automatic)
    {
    }
    std::filesystem::path portMap;
    std::filesystem::path dev;
    std::filesystem::path sysTty;
    bool automatic;  // number the system's serial devices (and remember USB adapters)
    std::filesystem::path serialById;    // empty: <dev>/serial/by-id
    std::filesystem::path serialByPath;  // empty: <dev>/serial/by-path
};
inline std::filesystem::path serialByIdFolder(const DeviceFolders& folders)
{
    return folders.serialById.empty() ? folders.dev / "serial" / "by-id" : folders.serialById;
}
inline std::filesystem::path serialByPathFolder(const DeviceFolders& folders)
{
    return folders.serialByPath.empty() ? folders.dev / "serial" / "by-path" : folders.serialByPath;
}

}  // namespace devlink
