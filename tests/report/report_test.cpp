// The report for support: bounded whatever the files hold, cut with markers that say so,
// the home folder written as "~", and the port map, backups and settings as they are.

#include <gtest/gtest.h>

#include <fstream>

#include "report/report.h"
#include "support/tempdir.h"

namespace {

// Creates the parent folders first, since the folders named in the facts do not exist in a fresh
// temporary home; binary mode writes the text unchanged.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Places every folder the report reads inside the temporary home, so the report sees only files
// the test writes and the home path can be searched for in the output.
report::Facts factsIn(const std::filesystem::path& home)
{
    report::Facts facts;
    facts.program = "Tavrin 109 (built Apr 18 2021 12:34:56)";
    facts.home = home.string();
    facts.settingsFolder = home / ".config/Korvelan/Tavrin/109";
    facts.backupFolder = home / ".local/state/Korvelan/Tavrin/109/backups";
    facts.errorLog = home / ".local/state/Korvelan/Tavrin/109/IGN.err";
    facts.folders = devlink::DeviceFolders{facts.settingsFolder / "ports", home / "dev", home / "sys", false};
    return facts;
}

// Whether `text` is whole UTF-8 characters only.
bool wholeCharacters(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. A continuation byte or any other byte in the lead position gives 0, so
        // text that starts mid-character fails.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        // A sequence that runs past the end means the text was cut inside a character.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

}  // namespace

TEST(Report, StaysWithinItsBoundWithAHugeErrorLogAndLinkLog)
{
    TempDir home;
    report::Facts facts = factsIn(home.path());
    std::string errors;
    // Entries carry rising numbers, so entry 0 is the oldest and the last entry is the newest.
    for (int i = 0; errors.size() < 8 * 1024 * 1024; ++i)
        errors += "<LOG TIME=1.5.2024 13:07:42 VELTAR1_v109: MATHERR sqrt " + std::to_string(i) + ">\n";
    writeFile(facts.errorLog, errors);
    writeFile(facts.settingsFolder / "application.ini", std::string(1024 * 1024, 'x'));
    for (auto& lines : facts.linkLines)
        lines.assign(200, std::string(600, 'a') + "ä");
    facts.unit = std::string(100000, 'u');

    const std::string text = report::buildReport(facts);
    EXPECT_LE(text.size(), report::kReportLimit);
    EXPECT_GT(text.size(), report::kReportLimit / 2);  // the parts are cut, not dropped
    EXPECT_TRUE(wholeCharacters(text));
    // The newest error-log entry survives; the cut says how much was left out.
    EXPECT_EQ(text.find("MATHERR sqrt 0>"), std::string::npos);  // the oldest entries give way
    const std::size_t lastEntry = errors.rfind("<LOG");
    EXPECT_NE(text.find(errors.substr(lastEntry)), std::string::npos);
    EXPECT_NE(text.find("bytes left out"), std::string::npos);
    EXPECT_NE(text.find("at most 256 KiB"), std::string::npos);
    EXPECT_EQ(text.find(home.path().string()), std::string::npos);
}

TEST(Report, CutsNeverSplitACharacterAndSayWhereTheyAre)
{
    const std::string czech = "Čeština ";
    std::string long_;
    while (long_.size() < 5000)
        long_ += czech;
    for (const bool keepEnd : {false, true}) {
        // With keepEnd false the start is kept and the marker follows it; with keepEnd true the
        // end is kept, so the marker comes right after the part header.
        const std::string text = report::compose({{"Part", long_, 1001, keepEnd}}, report::kReportLimit);
        EXPECT_LT(text.size(), 1100u);
        EXPECT_TRUE(wholeCharacters(text));
        // The body begins after the header line, which ends in "==\n".
        const std::size_t body = text.find("==\n") + 3;
        EXPECT_NE(text.find(" bytes left out here ...]"), std::string::npos);
        const std::size_t marker = text.find("[...");
        EXPECT_EQ(keepEnd, marker == body) << text.substr(0, 80);
    }
    // The whole report is bounded too, whatever the parts' own limits.
    const std::string whole = report::compose({{"A", std::string(4000, 'a'), 4000}, {"B", std::string(4000, 'b'), 4000}}, 3000);
    EXPECT_LE(whole.size(), 3000u);
}

TEST(Report, WritesTheHomeFolderAsTilde)
{
    EXPECT_EQ(report::homeAsTilde("/home/ann/.config/x and /home/ann\n", "/home/ann/"), "~/.config/x and ~\n");
    // Home matches only a whole path component, so a longer folder name with the same start is
    // kept.
    EXPECT_EQ(report::homeAsTilde("/home/anna/x", "/home/ann"), "/home/anna/x");  // another user's folder stays
    // With "/" as home nothing is replaced, so absolute paths stay as they are.
    EXPECT_EQ(report::homeAsTilde("/dev/ttyS0", "/"), "/dev/ttyS0");
}

TEST(Report, ShowsThePortMapTheRememberedUnitAndTheBackups)
{
    TempDir home;
    report::Facts facts = factsIn(home.path());
    // COM40 links to a device path that does not exist and COM7 to a file made under the home, so
    // the report must show one as absent and the other as present, with the home written as "~".
    const auto ports = facts.folders.portMap;
    std::filesystem::create_directories(ports);
    std::filesystem::create_directory_symlink("/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", ports / "COM40");
    writeFile(home / "dev/pts5", "");
    std::filesystem::create_symlink(home / "dev/pts5", ports / "COM7");
    // The remembered unit comes from the LASTUNIT section: Port 7 is shown as COM7 and the baud
    // rate as 57600 Bd.
    writeFile(facts.settingsFolder / "application.ini", "[LASTUNIT]\nPort=7\nProtocol=3\nBaud=57600\n");
    writeFile(facts.backupFolder / "2024-05-01_13-07-42_SN1234.ign", "x");
    writeFile(facts.backupFolder / "2024-06-01_08-00-00_SN1234.ign", "x");
    facts.linkLines[0] = {"12:00:00.00:   (1) [0]Open Port COM7, Protocol=3, Timeout=125"};

    const std::string text = report::buildReport(facts);
    EXPECT_NE(text.find("COM40 -> /dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0  (absent)  an adapter it keeps"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("COM7 -> ~/dev/pts5  (present)"), std::string::npos) << text;
    EXPECT_NE(text.find("== Remembered unit ==\nCOM7, protocol"), std::string::npos) << text;
    EXPECT_NE(text.find("57600 Bd"), std::string::npos);
    EXPECT_NE(text.find("Open Port COM7"), std::string::npos);
    // Newest backup first, names and dates only.
    const std::size_t june = text.find("2024-06-01_08-00-00_SN1234.ign");
    EXPECT_NE(june, std::string::npos);
    EXPECT_LT(june, text.find("2024-05-01_13-07-42_SN1234.ign"));
    // The facts name no unit and no error log is written, so both sections say so.
    EXPECT_NE(text.find("no unit connected"), std::string::npos);
    EXPECT_NE(text.find("no error log"), std::string::npos);
}
