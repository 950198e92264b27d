/*
 * Keeps the last connected unit's port, protocol and baud in the LASTUNIT section of the
 * application's INI file. applyTo loads the row and hands it to the link; learnFrom writes a new
 * row when the connected port changes to a nonzero one whose row differs.
 */
#include "link/rememberedunit.h"

#include "storage/inifile.h"

namespace devlink {

namespace {

constexpr std::string_view kSection = "LASTUNIT";

}  // namespace

RememberedUnit::RememberedUnit(std::filesystem::path applicationIni) : file_(std::move(applicationIni)) {}

void RememberedUnit::applyTo(CCOMSEARCH& link)
{
    storage::IniFile ini;
    // On a failed load, row_ keeps its earlier values (zeros at first) and still reaches the link.
    if (ini.load(file_)) {
        row_.port = ini.readInteger(kSection, "Port", 0);
        row_.protocol = ini.readInteger(kSection, "Protocol", 0);
        row_.baud = static_cast<std::uint32_t>(ini.readInteger(kSection, "Baud", 0));
    }
    link.setRememberedRow(row_);
}

void RememberedUnit::learnFrom(const CCOMSEARCH& link)
{
    const std::uint32_t port = link.connectedPort();
    // Only a change of connected port is looked at, so one connection writes at most once.
    if (port == lastConnectedPort_)
        return;
    lastConnectedPort_ = port;
    // Port 0 is recorded too, so reconnecting later to the same port is checked again.
    if (port == 0)
        return;
    const RememberedRow now = link.connectedRow();
    if (now.port == row_.port && now.protocol == row_.protocol && now.baud == row_.baud)
        return;
    row_ = now;
    storage::IniFile ini;
    std::error_code ignored;
    // A settings file that exists but cannot be read is left alone.
    if (!ini.load(file_) && std::filesystem::exists(file_, ignored))
        return;
    // A missing file starts empty and is created by the save.
    ini.writeInteger(kSection, "Port", row_.port);
    ini.writeInteger(kSection, "Protocol", row_.protocol);
    ini.writeInteger(kSection, "Baud", static_cast<int>(row_.baud));
    ini.save(file_);
}

}  // namespace devlink
