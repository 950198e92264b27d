// The command line's monitor recording; see monitor_recording.h.

#include "cli/monitor_recording.h"

#include <chrono>
#include <cstdio>
#include <ctime>


#include "link/identity.h"
#include "monitorlog/recorder.h"
#include "util/buildstamp.h"
#include "util/osversion.h"

namespace cli {
namespace {

// The layout marker of the header: where the window places its read-protection box.
constexpr std::int32_t kWindowLayoutMarker = 752;

// Gives a parameter set's raw bytes as a span, so that it can be handed to session_.record like
// the other payloads.
std::span<const std::uint8_t> bytesOf(const params::ParameterSet& set) { return set.bytes; }

}  // namespace

// link_, state_ and workflow_ are kept as references to the caller's objects, so those must
// outlive this recording; session_ is given this object itself.
MonitorRecording::MonitorRecording(std::filesystem::path file, devlink::CCOMCOM& link, params::ParameterState& state,
                                   devlink::Workflow& workflow)
    : file_(std::move(file)), link_(link), state_(state), workflow_(workflow), session_(*this)
{
}

bool MonitorRecording::start()
{
    // start only presses the session's record button; success is judged by the mode afterwards, so
    // a start the session refuses returns false.
    session_.recordButton();
    return session_.mode() == monitorlog::Recording;
}

void MonitorRecording::addMonitorBlock()
{
    const devlink::MonitorRecord& m = workflow_.monitor();
    // Only the first kMonitorBlockLength bytes of the workflow's current monitor record are
    // written, and monitorRecords_ counts the blocks added so far.
    session_.record(monitorlog::Monitor, std::span<const std::uint8_t>(m.bytes.data(), devlink::kMonitorBlockLength));
    ++monitorRecords_;
}

bool MonitorRecording::stop()
{
    // stop mirrors start: it is true only when the session's mode is Stopped after the button.
    session_.stopButton();
    return session_.mode() == monitorlog::Stopped;
}

std::uint32_t MonitorRecording::processClock()
{
    using namespace std::chrono;
    // Milliseconds of the steady clock are cut to 32 bits, so the value wraps after 2^32 ms, about
    // 49.7 days; only the differences between values have meaning.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The flag is ignored, so every recording goes to the file given at construction.
std::filesystem::path MonitorRecording::chooseLogFile(bool) { return file_; }

monitorlog::LogInfo MonitorRecording::recordingInfo()
{
    monitorlog::LogInfo info;
    // Wall-clock seconds since the epoch, cut to 32 bits.
    info.startTime = std::uint32_t(std::time(nullptr));
    const util::OsVersion os = util::osVersion();
    info.osMajor = os.major;
    info.osMinor = os.minor;
    info.osBuild = os.build;
    info.layoutMarker = kWindowLayoutMarker;  // no screens: the command line has none
    info.programInfo = devlink::buildProgramInfoText(devlink::compileDateFrom(util::buildDate()), "");
    return info;
}

void MonitorRecording::writeInitialRecords()
{
    // Only the low byte of the connected port is kept; for example, 0x103 becomes port 3.
    const int port = int(link_.connectedPort() & 0xFF);
    session_.record(monitorlog::Status, monitorlog::statusPayload(port, workflow_.statusText()));
    // The unit's settings stand for the edited set, so a replay shows the unit's curves.
    const params::ParameterSet& shown = state_.unitParametersValid ? state_.unitParameters : state_.params;
    // When the unit's parameters are valid, they are written twice: as the Parameters record and
    // again as UnitParameters. Otherwise only the edited set is written.
    session_.record(monitorlog::Parameters, bytesOf(shown));
    if (state_.unitParametersValid)
        session_.record(monitorlog::UnitParameters, bytesOf(state_.unitParameters));
    // The view record is always the empty one built from 0 and an empty list.
    session_.record(monitorlog::ViewState, monitorlog::viewPayload(0, {}));
}

}  // namespace cli
