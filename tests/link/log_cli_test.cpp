// A ride recorded from the simulated unit on the command line, then shown, exported to
// CSV and plotted, as a user runs the programs; and a damaged copy read as far as it is
// sound without being touched.

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "monitorlog/logformat.h"
#include "monitorlog/logtable.h"
#include "monitorplot/curveplot.h"
#include "params/parameterset.h"
#include "storage/parameterfile.h"
#include "support/filebytes.h"
#include "support/tempdir.h"
#include "unitprogram.h"

namespace {

using Result = ProgramResult;

// Runs a shell command line; standard error goes to `errors` when given.
Result run(const std::string& command, const std::filesystem::path& errors = "/dev/null")
{
    // Standard error is redirected by the shell, and it goes to /dev/null by default, so only
    // standard output is collected. The status is the program's exit code, or -1 when it did not
    // exit normally or could not be started.
    return runShell(command + " 2>" + errors.string());
}

// Splits a CSV row at every comma, with no quoting, so a row with k commas gives k+1 fields:
// "1,,2" gives "1", "" and "2", and an empty row gives one empty field.
std::vector<std::string> fields(const std::string& row)
{
    std::vector<std::string> list;
    std::size_t at = 0;
    for (std::size_t comma; (comma = row.find(',', at)) != std::string::npos; at = comma + 1)
        list.push_back(row.substr(at, comma - at));
    list.push_back(row.substr(at));
    return list;
}

// Each test gets its own folder, and the simulated unit's port map lives under it. The unit member
// is declared after dir, so it is built from dir's path and destroyed before dir.
class LogPrograms : public ::testing::Test {
protected:
    TempDir dir;
    UnitProgram unit{dir.path()};

    // XDG_CONFIG_HOME points the program at the same settings folder the unit's port map entry is
    // made in, so it finds COM7 there. TAVRIN_PROGRAM is joined to the literal at compile time.
    std::string tavrin() const { return "XDG_CONFIG_HOME=" + dir.path().string() + " " TAVRIN_PROGRAM; }

    // A failed ASSERT here returns only from this helper, and the calling test goes on.
    void startUnit(std::vector<std::string> options) { ASSERT_TRUE(unit.start(std::move(options))); }
};

// Curve A: 0 degrees at 1 000 rpm rising to 30 at 7 000 rpm.
params::ParameterSet programmedSet()
{
    params::ParameterSet set;
    params::applyPresetDefaults(set);
    // Curve A uses four points. Speeds are stored in hundreds of rpm, so 10, 30, 50 and 70 read
    // back as 1 000, 3 000, 5 000 and 7 000 rpm.
    set[params::idx::PointsA] = 4;
    const std::uint8_t speeds[4] = {10, 30, 50, 70};
    const std::uint8_t advances[4] = {0, 10, 20, 30};
    for (int i = 0; i < 4; ++i) {
        set[params::idx::SpeedA + i] = speeds[i];
        set[params::idx::AdvanceA + i] = advances[i];
    }
    set[params::idx::Input2] = 0;  // no curve switch: curve mode A decides
    params::normalize(set);
    return set;
}

// Pixels of `image` whose colour is dominated by one channel (0 red, 1 green, 2 blue),
// as the plot's lines are and its grid, text and shading are not.
int pixelsOf(const QImage& image, int channel)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            // A pixel counts only if the chosen channel beats both others by more than 70. For
            // red, (200,100,90) counts because 200 > 170 and 200 > 160, but (200,150,90) does not
            // because 200 is not above 220.
            count += v[channel] > v[(channel + 1) % 3] + 70 && v[channel] > v[(channel + 2) % 3] + 70;
        }
    return count;
}

}  // namespace

TEST_F(LogPrograms, ProgrammedCurveIsRecordedExportedAndPlotted)
{
    // At a steady 6 000 rpm, every monitor record reads the same speed and the same advance.
    startUnit({"--protocol", "IGN50", "--rpm", "6000"});
    ASSERT_TRUE(storage::writeParameterFile(dir / "curve.ign", programmedSet()));
    const std::string port = " --port 7 --timeout 30";
    // The curve is written to the running unit before the ride, so the recorded parameters carry
    // it.
    Result r = run(tavrin() + " program " + (dir / "curve.ign").string() + port);
    ASSERT_EQ(r.status, 0) << r.output;

    const auto log = dir / "ride.ignlog";
    r = run(tavrin() + " monitor --record " + log.string() + " --count 6" + port, dir / "monitor.err");
    ASSERT_EQ(r.status, 0) << r.output << fileBytes(dir / "monitor.err");
    // Standard output has one line per monitor record, and the summary goes to standard error.
    EXPECT_EQ(lines(r.output).size(), 6u);
    EXPECT_EQ(fileBytes(dir / "monitor.err"), "Recorded 6 monitor records to " + log.string() + "\n");
    monitorlog::LogImage recorded;
    ASSERT_EQ(monitorlog::parseLog(fileBytes(log), recorded), monitorlog::ReadError::None) << "the window plays it";
    // The records written before any monitor record are one each of parameters, unit parameters,
    // status and view state. Those four plus six monitor records give the ten that show reports.
    EXPECT_EQ(recorded.initialRecords, 4);

    r = run(tavrin() + " log show " + log.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nunit: 210418A+TVX09"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nport: COM7\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nprogram: Tavrin   RSKEY=109   COMPILE="), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nrecords: 10 (initial 4; monitor 6, parameters 1, unit parameters 1, status 1, "
                            "view state 1)\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\nstate: complete\n"), std::string::npos);

    // The table: a header, one row per monitor record, the programmed curve at 6 000 rpm.
    r = run(tavrin() + " log csv " + log.string() + " -o " + (dir / "ride.csv").string());
    ASSERT_EQ(r.status, 0);
    const auto rows = lines(fileBytes(dir / "ride.csv"));
    // The file holds the header plus one row for each of the six monitor records.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "time_s,rpm,advance_deg,max_advance_deg,basic_advance,voltage_v,pickup,input1,input2,"
                       "kill_switch,blocking,clutch,start_limiter,limiter,pilot_light,curve");
    double previous = -1;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto f = fields(rows[i]);
        ASSERT_EQ(f.size(), 16u) << rows[i];
        const double time = std::stod(f[0]);
        EXPECT_GT(time, previous) << rows[i];
        previous = time;
        // The point must sit four characters from the end, so exactly three digits follow it:
        // "1.250" has size 5 and its point at index 1.
        EXPECT_EQ(f[0].find('.'), f[0].size() - 4) << "three decimals with a point: " << f[0];
        EXPECT_EQ(f[1], "6000");
        // 6 000 rpm lies half way between the points (5 000, 20) and (7 000, 30), so the advance
        // is 20 + 10/2 = 25.
        EXPECT_EQ(f[2], "25") << "half way between 20 at 5 000 and 30 at 7 000 rpm";
        EXPECT_EQ(f[3], "30");
        EXPECT_EQ(f[4], "0");
        EXPECT_EQ(f[6], "1");
        EXPECT_EQ(f[15], "A");
    }
    // Without -o, the same text goes to standard output.
    EXPECT_EQ(run(tavrin() + " log csv " + log.string()).output, fileBytes(dir / "ride.csv")) << "to standard output";

    // The picture: of the asked size, with the speed and advance curves drawn.
    const auto png = dir / "ride.png";
    r = run(tavrin() + " log plot " + log.string() + " -o " + png.string() + " --size 900x600");
    ASSERT_EQ(r.status, 0);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string())));
    EXPECT_EQ(image.size(), QSize(900, 600));
    // Blue is the speed line, red the advance and green the voltage. Each must cover more than 600
    // pixels.
    EXPECT_GT(pixelsOf(image, 2), 600) << "engine speed";
    EXPECT_GT(pixelsOf(image, 0), 600) << "advance";
    EXPECT_GT(pixelsOf(image, 1), 600) << "voltage";
    for (const char* ext : {"svg", "pdf"}) {
        const auto file = dir / (std::string("ride.") + ext);
        EXPECT_EQ(run(tavrin() + " log plot " + log.string() + " -o " + file.string()).status, 0) << ext;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << ext;
    }
    // An extension outside png, svg and pdf is refused with status 1, and no file is left behind.
    EXPECT_EQ(run(tavrin() + " log plot " + log.string() + " -o " + (dir / "ride.gif").string()).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "ride.gif"));
}

// The advance map of a ride of the simulated engine, which fires by its programmed
// curve: every measured point lies on the programmed line of the picture.
TEST_F(LogPrograms, AdvanceMapPointsLieOnTheProgrammedCurve)
{
    ASSERT_TRUE(storage::writeParameterFile(dir / "curve.ign", programmedSet()));
    // Here the unit starts with the curve already loaded, rather than having it programmed over
    // the link.
    startUnit({"--protocol", "IGN50", "--params", (dir / "curve.ign").string()});
    const auto log = dir / "ride.ignlog";
    Result r = run(tavrin() + " monitor --record " + log.string() + " --seconds 9 --port 7 --timeout 30");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto png = dir / "map.png";
    r = run(tavrin() + " log plot " + log.string() + " --advance-map -o " + png.string() + " --size 800x600");
    ASSERT_EQ(r.status, 0);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string())));
    ASSERT_EQ(image.size(), QSize(800, 600));

    monitorlog::LogImage recorded;
    ASSERT_EQ(monitorlog::parseLog(fileBytes(log), recorded), monitorlog::ReadError::None);
    const auto samples = monitorlog::monitorSamples(recorded);
    const auto curves = monitorplot::programmedCurves(recorded, samples);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].curve, 'A');
    // The unit's stored speeds, given in hundreds, come back as rpm.
    EXPECT_EQ(curves[0].rpm, (std::vector<int>{1000, 3000, 5000, 7000}));
    EXPECT_EQ(curves[0].advance, (std::vector<int>{0, 10, 20, 30}));
    const auto points = monitorplot::advanceMapPoints(samples);
    ASSERT_GE(points.size(), 20u);
    const auto scale = monitorplot::advanceMapScale(QRectF(0, 0, 800, 600), points, curves);
    // The distance in pixels between the scale's positions for 0 and 1 degree is the tolerance
    // unit used below.
    const double degree = scale.y(0) - scale.y(1);
    std::set<int> thousands;
    for (const monitorplot::MapPoint& m : points) {
        // The programmed line at the point's speed: 5 degrees a 1 000 rpm from 1 000 to 7 000 rpm.
        const double line = std::clamp((m.rpm - 1000) / 200.0, 0.0, 30.0);
        const double distance = std::abs(scale.y(m.advance) - scale.y(line));
        EXPECT_LE(distance, 1.5 * degree) << m.rpm << " rpm, " << m.advance << " degrees";
        // Points are grouped by whole thousands of rpm, so 3 500 falls in group 3.
        thousands.insert(m.rpm / 1000);
        const QColor c = image.pixelColor(int(std::lround(scale.x(m.rpm))), int(std::lround(scale.y(m.advance))));
        // The pixel at the point's plotted position must be strongly red, the colour the red
        // channel check uses for curve A points.
        EXPECT_GT(c.red(), c.blue() + 60) << "a curve A point is drawn there: " << m.rpm << " rpm";
    }
    // At least four different thousands means the ride covered a spread of speeds, not one steady
    // speed.
    EXPECT_GE(thousands.size(), 4u) << "the ride went through the speeds";
}

// Whatever the unit's connection check reads, a recorded log starts with the unit's
// settings in both parameter records, as the window's recordings do.
class LogOfEachUnit : public LogPrograms, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogOfEachUnit, HoldsTheUnitsSettings)
{
    startUnit({"--protocol", GetParam(), "--rpm", "3000"});
    const auto log = dir / "ride.ignlog";
    const Result r = run(tavrin() + " monitor --record " + log.string() + " --count 2 --port 7 --timeout 30");
    ASSERT_EQ(r.status, 0) << r.output;
    const Result shown = run(tavrin() + " log show " + log.string());
    EXPECT_NE(shown.output.find("\nsettings: valid\n"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("\nunit settings: valid\n"), std::string::npos) << shown.output;
    monitorlog::LogImage recorded;
    ASSERT_EQ(monitorlog::parseLog(fileBytes(log), recorded), monitorlog::ReadError::None);
    std::vector<std::vector<std::uint8_t>> sets;
    // Collects, in file order, the payloads of every parameters and unit parameters record.
    for (int k = 0; k < recorded.recordCount(); ++k)
        if (const auto record = recorded.record(k);
            record.type == monitorlog::Parameters || record.type == monitorlog::UnitParameters)
            sets.emplace_back(record.payload.begin(), record.payload.end());
    ASSERT_EQ(sets.size(), 2u);
    // Exactly two sets must be found, and their bytes must be equal.
    EXPECT_EQ(sets[0], sets[1]);
}

// The test runs once for each of the four protocols.
INSTANTIATE_TEST_SUITE_P(Protocols, LogOfEachUnit, ::testing::Values("IGN50", "IGN100", "IGN150", "WCOM"));

TEST_F(LogPrograms, DamagedLogIsReadAsFarAsItIsSoundAndLeftAlone)
{
    startUnit({"--protocol", "WCOM", "--rpm", "3000"});
    const auto log = dir / "ride.ignlog";
    Result r = run(tavrin() + " monitor --record " + log.string() + " --count 3 --port 7 --timeout 30");
    ASSERT_EQ(r.status, 0) << r.output;
    // The parent folder does not exist, so recording fails with status 1 and that message, and the
    // folder is not created.
    const auto nowhere = dir / "missing" / "ride.ignlog";
    r = run(tavrin() + " monitor --record " + nowhere.string() + " --count 3 --port 7 --timeout 30",
            dir / "nowhere.err");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fileBytes(dir / "nowhere.err"), "tavrin monitor: The monitor log cannot be written: " + nowhere.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    std::string bytes = fileBytes(log);
    // Three monitor records plus the four initial ones make seven. Cutting 20 bytes damages the
    // seventh, so six records read in full.
    bytes.resize(bytes.size() - 20);  // the last monitor record is cut short
    const auto damaged = dir / "damaged.ignlog";
    std::ofstream(damaged, std::ios::binary) << bytes;

    r = run(tavrin() + " log csv " + damaged.string(), dir / "csv.err");
    // Status 3 means damaged but read. The output is the header plus the two monitor records
    // before the cut.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(lines(r.output).size(), 3u) << "header and the two sound monitor records";
    const std::string error = fileBytes(dir / "csv.err");
    // An rfind at position 0 that returns 0 means the message starts with that prefix.
    EXPECT_EQ(error.rfind("tavrin log: warning: " + damaged.string() + ": damaged at byte ", 0), 0u) << error;
    EXPECT_NE(error.find("(record 7 of 7): the file ends inside this record; 6 records read"), std::string::npos)
        << error;
    r = run(tavrin() + " log show " + damaged.string());
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("\nstate: damaged at byte "), std::string::npos) << r.output;
    EXPECT_EQ(run(tavrin() + " log plot " + damaged.string() + " -o " + (dir / "d.png").string()).status, 3);
    // Even a damaged log is plotted from its sound part, and the picture is still written.
    EXPECT_TRUE(std::filesystem::exists(dir / "d.png"));
    EXPECT_EQ(fileBytes(damaged), bytes) << "never written to";
    // Writing the output over the input is refused with status 2, and the damaged file keeps its
    // bytes.
    EXPECT_EQ(run(tavrin() + " log csv " + damaged.string() + " -o " + damaged.string()).status, 2);
    EXPECT_EQ(fileBytes(damaged), bytes);

    std::ofstream(dir / "other.ignlog", std::ios::binary) << std::string(300, 'x');
    // Bytes that are not a log at all give status 1. A missing file argument or an unknown
    // subcommand gives 2, and help gives 0.
    EXPECT_EQ(run(tavrin() + " log show " + (dir / "other.ignlog").string()).status, 1);
    EXPECT_EQ(run(tavrin() + " log show").status, 2);
    EXPECT_EQ(run(tavrin() + " log frobnicate " + log.string()).status, 2);
    EXPECT_EQ(run(tavrin() + " log --help").status, 0);
}
