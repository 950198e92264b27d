#pragma once
// The port search: once per main-timer tick, up to three ports at a time are probed
// with identification frames in the protocols and speeds of the probe table; the unit
// whose identity is the expected one is connected.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/langtext.h"
#include "lang/messageslots.h"
#include "link/comiosys.h"
#include "link/framecodec.h"

namespace devlink {

// The steps of a search slot. Each tick the slot goes on from the step it is in; one slot
// may pass several steps in a tick.
enum class SlotState {
    Free,            // ready for the next row: on its open port, or on a port it takes
    Opening,         // the port was asked to open; the probe goes out once it is open
    ProbeSent,       // the row's identification frame went out; waiting for the answer
    Resting,         // the port was closed; the slot waits before it takes it (or another) again
    ProbeSentAgain,  // no answer in the row's time: the frame went out a second time
    Answered,        // an identity answer came: the unit is connected or refused
    ProtocolFailed,  // the row went unanswered twice: the next row, reopening when its speed differs
    PortFailed,      // the port did not open, echoed the probe or holds another unit: it is closed
};

struct SearchSlot {
    std::int32_t port = 0;
    std::int32_t probeIndex = 0;
    std::uint32_t slotTime = 0;
    SlotState state = SlotState::Free;
    std::int32_t hardwareCode = -1;
    std::int32_t deviceId = -1;
    char deviceName[32] = {};
    std::uint32_t maxFrameLength = 0;
    std::uint32_t frameOverhead = 0;
    bool rememberedFirst = false;  // the row is the remembered unit's, tried before row 0
    // The protocols probed since the port was opened (one bit each), and whether an
    // answer to an earlier probe of the current row's protocol may still be on its way:
    // the row's probe went out twice, or an earlier row of the same protocol went
    // unanswered. A slow unit then answers those too, after the one that connected it.
    std::uint32_t protocolsProbed = 0;
    bool answersMayFollow = false;
    FrameCodec codec;
};

// Where the last unit answered: its port, protocol and line speed (0: none).
struct RememberedRow {
    std::int32_t port = 0;
    std::int32_t protocol = 0;
    std::uint32_t baud = 0;
};

struct ProbeRow {
    std::int32_t protocol;
    std::uint32_t baud;
    std::uint32_t timeout;  // answer time-out and inter-byte time-out, msClock units
    bool isDefault;
};
constexpr int kProbeRows = 14;
// The 14 rows and the end row (protocol 0), with the default rows at IGN50 57600 125.
std::array<ProbeRow, kProbeRows + 1> defaultProbeTable();

struct DeviceTypeName {
    std::int32_t identity;  // 0 ends the table
    char name[32];
};
constexpr int kDeviceTypeNames = 122;
const std::array<DeviceTypeName, kDeviceTypeNames + 1>& deviceTypeNames();

class CCOMSEARCH : public CCOMIOSYS {
public:
    explicit CCOMSEARCH(DeviceFolders folders = defaultDeviceFolders());

    void searchStep();
    // While paused, the search connects no unit (the user disconnected); connecting a
    // unit resumes it.
    void pauseSearch() { searchEnabled_ = false; }
    void resumeSearch() { searchEnabled_ = true; }
    bool searchPaused() const { return !searchEnabled_; }
    void setDefaultProbe(std::int32_t protocol, std::uint32_t baud, std::uint32_t timeout);
    const std::array<ProbeRow, kProbeRows + 1>& probeTable() const { return probes_; }
    // Reads the identity from an IGN answer; false when the frame is no identity answer.
    static bool identifyIgn(std::int32_t protocol, const std::uint8_t* frame, std::int32_t& deviceId,
                            std::uint32_t& maxFrameLength, char* deviceName /* 32 */);
    // Fills the slot's name, largest frame length, hardware code and identity from a WCOM
    // identify answer (a name, then up to three 16-bit words).
    static void identifyWcom(const std::uint8_t* frame, SearchSlot& slot);
    void setMessageSlots(lang::MessageSlots* slots) { messages_ = slots; }
    // The row of the last unit that answered: on its port the search probes it first and
    // then the whole table in order; the automatic search starts at its port.
    void setRememberedRow(const RememberedRow& row);
    // The port, protocol and line speed of the connected unit.
    RememberedRow connectedRow() const;
    // The connected unit's port went away: its line hung up, or it left the port list
    // (when it was listed at the connection: a port given by number may be unlisted).
    bool connectedPortLost() const;

    // Whether answers to earlier probes may still come from the unit just connected (see
    // SearchSlot::answersMayFollow); the link lets them pass before its first request.
    bool connectedWithAnswersToFollow() const { return connection_.answersMayFollow; }

    // Which ports the search may take: -1 none (off), 0 any (automatic), n only port n.
    void choosePort(std::int32_t choice) { portChoice_ = choice; }
    std::int32_t portChoice() const { return portChoice_; }
    // The connected unit's port, 0 while no unit is connected.
    std::uint32_t connectedPort() const { return connectedPort_.load(std::memory_order_acquire); }
    // The connected unit: a copy of the search slot that found it.
    const SearchSlot& connectedUnit() const { return connection_; }
    // The ports the search is probing now, in slot order.
    std::vector<int> portsInSearch() const;

protected:
    // The codec of the connected unit's protocol; the link's jobs frame with it.
    FrameCodec& connectionCodec() { return connection_.codec; }
    // The link took the connection down: the search may connect a unit again.
    void dropConnection();
    // A message of the search in the connection slot, black on `back`.
    void showConnection(const std::string& text, int durationMs, std::uint32_t back, int priority);

private:
    // Processes slot s once; true when it must be processed again at once. Sets `endStep`
    // when the search ends for this tick (a unit connected, or the one chosen port is taken).
    bool stepSlot(int s, bool& endStep);
    // The steps of stepSlot, in its order; each acts only in the slot states it names.
    void endRest(SearchSlot& slot, std::uint32_t now);
    void leaveUnchosenPort(int s, std::uint32_t now);
    void awaitOpen(int s, std::uint32_t now);
    void awaitAnswer(int s, std::uint32_t now);
    bool connectOrRefuse(int s);
    void closeFailedPort(int s, std::uint32_t now);
    void leaveFailedRow(int s, std::uint32_t now);
    bool startNextRow(int s, std::uint32_t now, bool& endStep);
    // Gives the free slot s a port and its first row; false when there is none for it.
    bool takePort(int s, bool& endStep);
    // The next port from nextAutoPort_ that exists and no slot holds, 0 when none.
    int nextFreePort() const;
    void readAnswer(int s);
    void sendProbe(int s);
    void connect(int s);
    void freeSlot(SearchSlot& slot);
    // The first row for a slot that takes `port`, and the row after the slot's current one.
    std::int32_t firstRow(int port, bool& remembered) const;
    std::int32_t followingRow(const SearchSlot& slot) const;

    SearchSlot connection_;
    std::array<SearchSlot, 3> slots_;
    std::atomic<std::uint32_t> connectedPort_{0};
    std::uint32_t expectedDeviceId_ = 109;
    std::int32_t portChoice_ = 0;
    std::uint32_t nextAutoPort_ = 1;
    std::array<ProbeRow, kProbeRows + 1> probes_;
    bool searchEnabled_ = true;
    bool reportedFound_ = false;
    bool listedAtConnect_ = false;
    RememberedRow remembered_;
    std::int32_t rememberedIndex_ = -1;  // its row in the probe table, -1 when none
    lang::MessageSlots* messages_ = nullptr;
    lang::LangText shown_;  // the text showConnection shows
};

}  // namespace devlink
