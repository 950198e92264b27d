// The report's view of a POSIX system: uname, the tty devices with their drivers from
// sysfs, USB adapters, and the user's access to each device with the groups that decide it.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#include "link/usbadapters.h"
#include "report/report.h"
#include "util/pathtext.h"

namespace report {
namespace {

namespace fs = std::filesystem;

std::string groupName(gid_t id)
{
    // Falls back to the numeric id when the group database has no entry.
    if (const group* g = ::getgrgid(id))
        return g->gr_name;
    return std::to_string(id);
}

std::string driverOf(const devlink::DeviceFolders& folders, const std::string& name)
{
    std::error_code error;
    // The last component of the tty's device/driver link is the driver name. Without a link the
    // result is empty.
    const fs::path driver = fs::read_symlink(folders.sysTty / name / "device" / "driver", error);
    return error ? std::string() : util::pathText(driver.filename());
}

std::string accessText(const fs::path& device)
{
    struct stat info {};
    // stat supplies the owner, group and mode. access then tests read and write for the real user
    // id, and errno from a failed call names the reason.
    if (::stat(device.c_str(), &info) != 0)
        return std::string("cannot be examined: ") + std::strerror(errno);
    std::string text = ::access(device.c_str(), R_OK | W_OK) == 0 ? "read and write allowed"
                                                                   : std::string("no access: ") + std::strerror(errno);
    char mode[8];
    // Only the permission bits are printed, in octal: mode 0660 prints as 660.
    std::snprintf(mode, sizeof mode, "%03o", unsigned(info.st_mode & 0777));
    return text + " (owner " + std::to_string(info.st_uid) + ", group " + groupName(info.st_gid) + ", mode " + mode + ")";
}

std::string userText()
{
    const uid_t uid = ::getuid();
    const passwd* user = ::getpwuid(uid);
    std::string text = "User: " + (user ? std::string(user->pw_name) : std::to_string(uid)) + " (uid " +
                       std::to_string(uid) + ")\nGroups:";
    // getgroups(0, nullptr) returns the count, and the one extra slot leaves room should it grow
    // before the second call. A failed call leaves the list empty.
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)) + 1);
    const int count = ::getgroups(int(groups.size()), groups.data());
    groups.resize(count > 0 ? std::size_t(count) : 0);
    // The primary group may be missing from the supplementary list. It is added, and duplicates
    // are removed after sorting.
    groups.push_back(::getgid());
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    bool dialout = false;
    for (gid_t id : groups) {
        const std::string name = groupName(id);
        // Either group name answers yes.
        dialout = dialout || name == "dialout" || name == "uucp";
        text += " " + name;
    }
    text += std::string("\nIn the group dialout (or uucp): ") + (dialout ? "yes" : "no") + "\n";
    return text;
}

}  // namespace

std::string systemText()
{
    utsname name{};
    // Gives kernel name, release, version and machine, or "unknown" if uname fails.
    if (::uname(&name) != 0)
        return "unknown";
    std::string text = std::string(name.sysname) + " " + name.release + " " + name.version + " " + name.machine;
    // The distribution, where the system names it.
    std::FILE* file = std::fopen("/etc/os-release", "r");
    if (file) {
        char line[256];
        // Every line beginning with PRETTY_NAME= is appended, with its quotes and newline removed.
        // A missing file adds nothing.
        while (std::fgets(line, sizeof line, file))
            if (std::strncmp(line, "PRETTY_NAME=", 12) == 0) {
                std::string pretty = line + 12;
                pretty.erase(std::remove(pretty.begin(), pretty.end(), '"'), pretty.end());
                pretty.erase(std::remove(pretty.begin(), pretty.end(), '\n'), pretty.end());
                text += " (" + pretty + ")";
            }
        std::fclose(file);
    }
    return text;
}

std::string portsText(const devlink::DeviceFolders& folders)
{
    std::string text;
    // An absent port gets only its header line. For a present one, the path is resolved through
    // links, and the real device is shown when it differs.
    for (const devlink::PortEntry& port : devlink::listPorts(folders)) {
        text += "COM" + std::to_string(port.port) + "  " + port.device + "  " + (port.exists ? "present" : "absent") +
                (port.mapped ? ", from the port map" : "") + "\n";
        if (!port.exists)
            continue;
        std::error_code error;
        const fs::path real = fs::canonical(port.device, error);
        const std::string name = error ? std::string() : util::pathText(real.filename());
        if (!error && real != fs::path(port.device))
            text += "    device: " + util::pathText(real) + "\n";
        // When resolving fails, the name stays empty, so no driver or USB lookup is made.
        const std::string driver = name.empty() ? std::string() : driverOf(folders, name);
        text += "    driver: " + (driver.empty() ? std::string("not known") : driver) + "\n";
        // USB details appear only for names that isUsbSerialName accepts, and only when
        // usbAdapterInfo finds them.
        if (!name.empty() && devlink::isUsbSerialName(name)) {
            const devlink::UsbAdapterInfo usb = devlink::usbAdapterInfo(folders, name);
            if (usb.found)
                text += "    USB: vendor " + usb.vendor + ", product " + usb.product + ", serial " +
                        (usb.serial.empty() ? std::string("none") : usb.serial) + "\n";
        }
        // After a failed canonical, the listed path is examined instead of the resolved one.
        text += "    access: " + accessText(error ? fs::path(port.device) : real) + "\n";
    }
    if (text.empty())
        text = "no serial ports\n";
    // The user and group lines follow even when no port was listed.
    return text + userText();
}

}  // namespace report
