// The report's view of Windows: the version numbers and the COM ports the system names.
// Access to a port is decided when it is opened (another program may hold it), so the
// report does not try it here.

#include "report/report.h"
#include "util/osversion.h"

namespace report {

std::string systemText()
{
    const util::OsVersion v = util::osVersion();
    return "Windows " + std::to_string(v.major) + "." + std::to_string(v.minor) + " build " + std::to_string(v.build);
}

std::string portsText(const devlink::DeviceFolders& folders)
{
    std::string text;
    for (const devlink::PortEntry& port : devlink::listPorts(folders))
        text += "COM" + std::to_string(port.port) + "  " + port.device + "  " + (port.exists ? "present" : "absent") +
                "\n";
    return text.empty() ? "no serial ports\n" : text;
}

}  // namespace report
