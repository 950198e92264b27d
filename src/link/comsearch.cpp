/*
 * Searches the serial ports for a device that answers an identify probe with the expected device
 * id, then holds that port as the connection. searchStep runs once per tick: after the manager
 * step it moves each of three SearchSlots through a state machine whose stages stepSlot calls in a
 * fixed order, each acting only in its own state. A slot walks the probe table row by row on one
 * port, reopening the port only when the line speed changes, then takes the next existing port no
 * slot holds. The first matching answer connects and closes the other slots' ports, and searching
 * pauses until dropConnection clears connectedPort_.
 */
#include "link/comsearch.h"

#include <cstdio>
#include <cstring>

namespace devlink {

namespace {

// How long a slot rests after asking its port to close; endRest also ends the rest once the
// channel reports IoClosed.
constexpr std::uint32_t kRestTime = 300;
// How long awaitOpen waits for IoOpen before the whole port counts as failed.
constexpr std::uint32_t kOpenTime = 600;
constexpr std::uint32_t kIgnOverhead = 2;
// maxFrameLength for a Wcom device whose identify answer carries no frame-length word.
constexpr std::uint32_t kWcomDefaultFrame = 48;

// One bit per protocol, for SearchSlot::protocolsProbed.
std::uint32_t protocolBit(std::int32_t protocol)
{
    // Distinct bits, so protocolsProbed can record several protocols per port opening; unknown
    // protocols give 0 and are never recorded.
    switch (protocol) {
    case ProtocolWcom: return 1;
    case ProtocolWcoms: return 2;
    case ProtocolIgn50: return 4;
    case ProtocolIgn100: return 8;
    case ProtocolIgn150: return 16;
    case ProtocolIgn300: return 32;
    default: return 0;
    }
}

}  // namespace

std::array<ProbeRow, kProbeRows + 1> defaultProbeTable()
{
    // Rows marked isDefault are placeholders that setDefaultProbe rewrites together, so the
    // default probe recurs between the other rows; the final ProtocolNone row ends the table, and
    // startNextRow leaves a port that reaches it.
    const ProbeRow def{ProtocolIgn50, 57600, 125, true};
    return {{
        def,
        {ProtocolWcom, 57600, 75, false},
        {ProtocolWcoms, 57600, 125, false},
        def,
        {ProtocolIgn50, 57600, 125, false},
        def,
        {ProtocolIgn100, 57600, 175, false},
        def,
        {ProtocolIgn150, 57600, 175, false},
        def,
        {ProtocolWcom, 115200, 75, false},
        {ProtocolWcoms, 115200, 325, false},
        def,
        {ProtocolIgn300, 115200, 175, false},
        {ProtocolNone, 0, 0, false},
    }};
}

CCOMSEARCH::CCOMSEARCH(DeviceFolders folders) : CCOMIOSYS(std::move(folders)), probes_(defaultProbeTable()) {}

void CCOMSEARCH::setRememberedRow(const RememberedRow& row)
{
    // rememberedIndex_ stays -1 unless the port is 1..255 and a row has the same protocol and
    // baud; the first such row wins, so a match on row 0 gives 0, which firstRow ignores.
    remembered_ = row;
    rememberedIndex_ = -1;
    if (row.port < 1 || row.port > 255)
        return;
    for (std::int32_t i = 0; i < kProbeRows; ++i) {
        const ProbeRow& probe = probes_[static_cast<std::size_t>(i)];
        if (probe.protocol == row.protocol && probe.baud == row.baud) {
            rememberedIndex_ = i;
            break;
        }
    }
    // The automatic scan starts at the remembered port, so it is probed first.
    if (rememberedIndex_ >= 0)
        nextAutoPort_ = static_cast<std::uint32_t>(row.port);
}

RememberedRow CCOMSEARCH::connectedRow() const
{
    RememberedRow row;
    row.port = connection_.port;
    row.protocol = connection_.codec.protocol;
    // connection_ is a copy of the winning slot, so probeIndex is the row that got the answer and
    // its baud is the one the port runs at.
    row.baud = probes_[static_cast<std::size_t>(connection_.probeIndex)].baud;
    return row;
}

std::int32_t CCOMSEARCH::firstRow(int port, bool& remembered) const
{
    // Row 0 is where the table starts anyway: nothing to try before it.
    remembered = rememberedIndex_ > 0 && port == remembered_.port;
    // Example: rememberedIndex_ 6 for COM3: COM3 starts at row 6, then followingRow restarts at
    // row 0 and walks the whole table, row 6 included; other ports start at row 0.
    return remembered ? rememberedIndex_ : 0;
}

std::int32_t CCOMSEARCH::followingRow(const SearchSlot& slot) const
{
    return slot.rememberedFirst ? 0 : slot.probeIndex + 1;
}

void CCOMSEARCH::setDefaultProbe(std::int32_t protocol, std::uint32_t baud, std::uint32_t timeout)
{
    for (ProbeRow& row : probes_)
        if (row.isDefault)
            row = {protocol, baud, timeout, true};
}

bool CCOMSEARCH::identifyIgn(std::int32_t protocol, const std::uint8_t* frame, std::int32_t& deviceId,
                             std::uint32_t& maxFrameLength, char* deviceName)
{
    // A protocol without an Ign data length is reported unknown with a 52-byte frame limit, and
    // the frame is not read.
    const std::uint32_t n = ignDataLength(protocol);
    if (n == 0) {
        maxFrameLength = 52;
        deviceId = -1;
        std::snprintf(deviceName, 32, "Korvelan (unknown)");
        return false;
    }
    // Only a Monitor answer identifies a device; on this false the outputs are left untouched.
    if (frame[0] != (icmd::Monitor | icmd::AnswerBit))
        return false;
    maxFrameLength = n + kIgnOverhead;
    // Ign300 carries the id big-endian in bytes 2 and 3; the others carry one byte at index n.
    deviceId = protocol == ProtocolIgn300 ? (frame[2] << 8 | frame[3]) : frame[n];
    std::snprintf(deviceName, 32, "Korvelan %i", deviceId);
    // The name table ends at a zero identity; there is no break on a match, so the last row with
    // this identity names the device.
    for (const DeviceTypeName& row : deviceTypeNames()) {
        if (row.identity == 0)
            break;
        if (row.identity == deviceId)
            std::snprintf(deviceName, 32, "%s v%i", row.name, deviceId);
    }
    return true;
}

void CCOMSEARCH::showConnection(const std::string& text, int durationMs, std::uint32_t back, int priority)
{
    if (!messages_)
        return;
    // The text is kept in the member shown_, so the pointer handed to showMessage points at a
    // member rather than a local.
    shown_ = lang::LangText(text);
    messages_->showMessage(lang::kConnectionSlot, &shown_, durationMs, lang::colour::Black, back, priority);
}

void CCOMSEARCH::freeSlot(SearchSlot& slot)
{
    slot.port = 0;
    slot.state = SlotState::Free;
}

void CCOMSEARCH::searchStep()
{
    // The manager step runs first, so opens and closes requested in the previous tick are carried
    // out before the slots look at port states.
    managePorts();
    // Nothing is searched before the first enumeration, while connected, or while searching is
    // off.
    if (!portsEnumerated() || connectedPort_.load(std::memory_order_acquire) != 0 || !searchEnabled_)
        return;
    linkLog().beginTrace(LinkLog::Trace::Search);
    if (!reportedFound_) {
        logLine("COM found");
        reportedFound_ = true;
    }
    // portChoice_ -1 stops the search: each slot's port is asked to close and the slot freed
    // without resting.
    if (portChoice_ == -1) {
        for (SearchSlot& slot : slots_) {
            if (slot.port)
                requestClose(slot.port);
            freeSlot(slot);
        }
        return;
    }
    // A slot steps again in the same tick while stepSlot reports its port already open for the
    // next row; endStep ends the whole tick (a connection, or a chosen port that only slot 0 may
    // probe).
    for (int s = 0; s < 3; ++s) {
        bool endStep = false;
        while (stepSlot(s, endStep) && !endStep) {
        }
        if (endStep)
            return;
    }
}

void CCOMSEARCH::sendProbe(int s)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    const ProbeRow& row = probes_[static_cast<std::size_t>(slot.probeIndex)];
    FrameCodec& codec = slot.codec;
    codec.setup(row.protocol, row.timeout);
    if (isWcom(row.protocol)) {
        codec.txFrameLength = buildWcom(codec.txFrame, wcmd::Identify | (row.protocol == ProtocolWcoms ? kWcomSum : 0),
                                        0, 0, nullptr);
    } else {
        const std::uint16_t v = row.protocol == ProtocolIgn300 ? 0 : static_cast<std::uint16_t>(expectedDeviceId_);
        codec.txFrameLength = buildIgn(codec.txFrame, ignDataLength(row.protocol), icmd::Monitor, 0, nullptr, v);
    }
    const std::uint32_t bit = protocolBit(row.protocol);
    // protocolsProbed is cleared when the port is opened, so this is true when the same protocol
    // was already probed on this opening and a late answer to it may still arrive.
    slot.answersMayFollow = (slot.protocolsProbed & bit) != 0;
    slot.protocolsProbed |= bit;
    // A new row: whatever came before answers an earlier row's probe, perhaps in another
    // protocol, and must not be credited to this one. (The row's second sending keeps
    // what came: a late answer to its first sending is this row's answer.)
    discardStale(codec, channel(slot.port));
    send(codec, channel(slot.port), &linkLog(), jobLoops_.load(std::memory_order_relaxed));
    slot.slotTime = msClock();
    slot.state = SlotState::ProbeSent;
    logf("[%i] Send Once (%s)...", s, protocolName(row.protocol));
}

void CCOMSEARCH::readAnswer(int s)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    FrameCodec& codec = slot.codec;
    CCOM& c = channel(slot.port);
    // send runs each tick before receive, so a probe not yet fully written keeps going out;
    // awaitAnswer resends only after sendComplete.
    send(codec, c, &linkLog(), jobLoops_.load(std::memory_order_relaxed));
    if (!receive(codec, c, msClock()))
        return;
    const std::uint32_t length = isWcom(codec.protocol) ? kWcomOverhead + wcomHeader(codec.rxFrame).length
                                                        : codec.expectedLength;
    logf("[%i] Frame rec (%u)...", s, static_cast<unsigned>(codec.expectedLength));
    // A reply identical to the probe is the line echoing it, so the whole port fails rather than
    // this row.
    if (length == codec.txFrameLength && std::memcmp(codec.rxFrame, codec.txFrame, length) == 0) {
        slot.state = SlotState::PortFailed;
        logf("[%i] ECHO !", s);
        return;
    }
    if (isIgn(codec.protocol)) {
        // Any other Ign frame is ignored; the slot keeps waiting until the row times out.
        if (codec.rxFrame[0] != (icmd::Monitor | icmd::AnswerBit))
            return;
        slot.hardwareCode = -1;
        slot.frameOverhead = kIgnOverhead;
        identifyIgn(codec.protocol, codec.rxFrame, slot.deviceId, slot.maxFrameLength, slot.deviceName);
        slot.state = SlotState::Answered;
        return;
    }
    const WcomHeader h = wcomHeader(codec.rxFrame);
    // Only an Identify reply whose type has low nibble 0x0C and whose check passes for this
    // protocol counts; anything else is ignored.
    if (h.command != wcmd::Identify || (h.type & 0x0F) != 0x0C || !checkedAs(codec.protocol, codec.rxFrame))
        return;
    identifyWcom(codec.rxFrame, slot);
    slot.state = SlotState::Answered;
}

void CCOMSEARCH::identifyWcom(const std::uint8_t* frame, SearchSlot& slot)
{
    const std::uint32_t length = wcomHeader(frame).length;
    // The data starts 14 bytes in: a zero-terminated name, then optional little-endian words for
    // frame length, hardware code and device id, each read only if it fits within the header's
    // length.
    const std::uint8_t* data = frame + 14;
    std::size_t nameLength = 0;
    while (nameLength < length && data[nameLength] != 0)
        ++nameLength;
    char name[32] = {};
    // At most 31 characters, so name stays terminated.
    std::memcpy(name, data, std::min<std::size_t>(nameLength, 31));
    slot.frameOverhead = kWcomOverhead;
    slot.maxFrameLength = kWcomDefaultFrame;
    slot.hardwareCode = -1;
    slot.deviceId = -1;
    std::size_t at = nameLength + 1;  // after the terminating zero
    // Example: data "AB", 0, 0x30, 0x00 with length 5: nameLength 2, at 3, frame length 48; the
    // next word would need 7 bytes, so hardwareCode and deviceId stay -1.
    auto word = [&](std::int32_t& into) {
        if (at + 2 > length)
            return false;
        into = data[at] | data[at + 1] << 8;
        at += 2;
        return true;
    };
    std::int32_t frameLength = 0;
    if (word(frameLength)) {
        slot.maxFrameLength = static_cast<std::uint32_t>(frameLength);
        if (word(slot.hardwareCode))
            word(slot.deviceId);
    }
    std::snprintf(slot.deviceName, sizeof slot.deviceName, "%s v%i (hw:%x)", name, slot.deviceId,
                  static_cast<unsigned>(slot.hardwareCode));
}

std::vector<int> CCOMSEARCH::portsInSearch() const
{
    std::vector<int> ports;
    // Slots resting with their port after a failed row count; those resting with port 0 do not.
    for (const SearchSlot& slot : slots_)
        if (slot.state != SlotState::Free && slot.port > 0)
            ports.push_back(slot.port);
    return ports;
}

void CCOMSEARCH::dropConnection()
{
    connectedPort_.store(0, std::memory_order_release);
    notePortListChange();
}

bool CCOMSEARCH::connectedPortLost() const
{
    const std::uint32_t port = connectedPort_.load(std::memory_order_acquire);
    // Port 0 means no connection; out-of-range values count as not lost.
    if (port == 0 || port >= std::uint32_t(kPortCount))
        return false;
    const CCOM& c = channel(int(port));
    // The listing test applies only if the port was listed when connecting; otherwise lineLost
    // alone decides.
    return c.lineLost.load(std::memory_order_acquire) ||
           (listedAtConnect_ && c.exists.load(std::memory_order_acquire) == 0);
}

void CCOMSEARCH::connect(int s)
{
    SearchSlot& winner = slots_[static_cast<std::size_t>(s)];
    const int port = winner.port;
    // The winner is copied before the slots are reset, so connectedRow and the device name survive
    // freeSlot.
    connection_ = winner;
    for (SearchSlot& slot : slots_) {
        // The connected port is not closed: its slot is freed but the channel stays open for the
        // connection.
        if (slot.port && slot.port != port)
            requestClose(slot.port);
        freeSlot(slot);
        slot.probeIndex = 0;
        slot.rememberedFirst = false;
    }
    notePortListChange();
    nextAutoPort_ = static_cast<std::uint32_t>(port);
    searchEnabled_ = true;
    // Written before the release store of connectedPort_, so a reader that loads the port with
    // acquire sees the matching value.
    listedAtConnect_ = channel(port).exists.load(std::memory_order_acquire) != 0;
    connectedPort_.store(static_cast<std::uint32_t>(port), std::memory_order_release);
    char name[32];
    std::memcpy(name, connection_.deviceName, sizeof name);
    // One text per language joined with ##, the same shape as the refusal text in connectOrRefuse.
    std::string text = "###";
    text += name;
    text += " connected##";
    text += name;
    text += " verbunden##";
    text += name;
    text += " připojen";
    showConnection(text, lang::kDurationForever, lang::colour::White, 100);
    logf("[%i]%s", s, text.c_str());
}

bool CCOMSEARCH::stepSlot(int s, bool& endStep)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    // A state set by one stage is handled by the next in the same call: a probe sent by awaitOpen
    // is read at once by awaitAnswer, and an answer is judged by connectOrRefuse.
    const std::uint32_t now = msClock();
    endRest(slot, now);
    leaveUnchosenPort(s, now);
    awaitOpen(s, now);
    awaitAnswer(s, now);
    if (connectOrRefuse(s)) {
        endStep = true;
        return false;
    }
    closeFailedPort(s, now);
    leaveFailedRow(s, now);
    if (slot.state != SlotState::Free)
        return false;
    return startNextRow(s, now, endStep);
}

void CCOMSEARCH::endRest(SearchSlot& slot, std::uint32_t now)
{
    if (slot.state != SlotState::Resting)
        return;
    // Past kRestTime the slot also drops its port (port 0), so startNextRow takes a fresh port
    // instead of continuing this one's rows.
    if (now - slot.slotTime > kRestTime)
        freeSlot(slot);
    // The rest lasts until the port is closed (a slot without a port names channel 0,
    // which is always closed), and no longer than kRestTime.
    if (channel(slot.port).ioState.load(std::memory_order_acquire) == IoClosed)
        slot.state = SlotState::Free;
}

void CCOMSEARCH::leaveUnchosenPort(int s, std::uint32_t now)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    // Acts only with one port chosen; a slot already on the chosen port stays.
    if (portChoice_ <= 0 || slot.port == 0 || slot.port == portChoice_)
        return;
    logf("[%i]FORCE CLOSE - Close port COM%i", s, slot.port);
    requestClose(slot.port);
    freeSlot(slot);
    slot.slotTime = now;
    slot.state = SlotState::Resting;
}

void CCOMSEARCH::awaitOpen(int s, std::uint32_t now)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.state != SlotState::Opening)
        return;
    // Example: a slot that asked at msClock 1000 fails at 1650 if the channel is still not IoOpen.
    if (now - slot.slotTime > kOpenTime) {
        slot.state = SlotState::PortFailed;
        logf("[%i] Not Openning...", s);
    } else if (channel(slot.port).ioState.load(std::memory_order_acquire) == IoOpen) {
        sendProbe(s);
    }
}

void CCOMSEARCH::awaitAnswer(int s, std::uint32_t now)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.state != SlotState::ProbeSent && slot.state != SlotState::ProbeSentAgain)
        return;
    const ProbeRow& row = probes_[static_cast<std::size_t>(slot.probeIndex)];
    // The first timeout resends the same probe and restarts the clock, but only once the first
    // sending is complete; the second timeout fails the row.
    if (now - slot.slotTime > row.timeout) {
        if (slot.state == SlotState::ProbeSentAgain) {
            slot.state = SlotState::ProtocolFailed;
            return;
        }
        if (slot.codec.sendComplete()) {
            slot.codec.restartSend();
            slot.slotTime = now;
            slot.state = SlotState::ProbeSentAgain;
            slot.answersMayFollow = true;
            logf("[%i] Send Again...", s);
        }
    }
    readAnswer(s);
}

bool CCOMSEARCH::connectOrRefuse(int s)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.state != SlotState::Answered)
        return false;
    // Only the expected id connects; a device with another id fails the whole port instead of
    // trying further rows.
    if (slot.deviceId == static_cast<std::int32_t>(expectedDeviceId_)) {
        connect(s);
        return true;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "###COM %i:%s (unmatched)##COM %i:%s verbunden (unübertroffen)##COM %i:%s připojen (nekompatibilní)",
                  slot.port, slot.deviceName, slot.port, slot.deviceName, slot.port, slot.deviceName);
    logf("[%i]%s", s, text);
    showConnection(text, 6000, lang::colour::Red, 10);
    slot.state = SlotState::PortFailed;
    return false;
}

void CCOMSEARCH::closeFailedPort(int s, std::uint32_t now)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.state != SlotState::PortFailed)
        return;
    logf("[%i]FAIL PORT - Close port COM%i", s, slot.port);
    requestClose(slot.port);
    // The port's remaining rows are dropped; once freed the slot takes another port.
    slot.port = 0;
    slot.slotTime = now;
    slot.state = SlotState::Resting;
}

void CCOMSEARCH::leaveFailedRow(int s, std::uint32_t now)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.state != SlotState::ProtocolFailed)
        return;
    const ProbeRow& row = probes_[static_cast<std::size_t>(slot.probeIndex)];
    const ProbeRow& next = probes_[static_cast<std::size_t>(followingRow(slot))];
    // Example: row 1 (Wcom, 57600) fails and row 2 (Wcoms, 57600) follows on the open port, probed
    // in this same tick; row 9 (57600) fails and row 10 (115200) needs a close and reopen.
    if (next.protocol != ProtocolNone && next.baud == row.baud) {
        logf("[%i]FAIL PROTOCOL - skip port closing", s);
        slot.state = SlotState::Free;
    } else {
        logf("[%i]FAIL PROTOCOL - Close port COM%i", s, slot.port);
        requestClose(slot.port);
        // The slot keeps its port while resting, so once the channel is closed startNextRow
        // reopens the same port at the next row's baud, or frees the slot if the table is done.
        slot.slotTime = now;
        slot.state = SlotState::Resting;
    }
}

bool CCOMSEARCH::startNextRow(int s, std::uint32_t now, bool& endStep)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    // Past the last row the port is let go and another taken below.
    if (slot.port) {
        slot.probeIndex = followingRow(slot);
        slot.rememberedFirst = false;
        if (probes_[static_cast<std::size_t>(slot.probeIndex)].protocol == ProtocolNone)
            freeSlot(slot);  // the table is done on this port
    }
    const bool tookPort = !slot.port;
    if (tookPort && !takePort(s, endStep))
        return false;
    const ProbeRow& start = probes_[static_cast<std::size_t>(slot.probeIndex)];
    slot.codec.setup(start.protocol, start.timeout);
    bool again = false;
    if (channel(slot.port).ioState.load(std::memory_order_acquire) != IoOpen) {
        requestOpen(slot.port, start.baud);
        slot.protocolsProbed = 0;
        // A port the search has just taken opens in this step, so its first probe goes out
        // at the next tick rather than the one after. (Reopening at another line speed keeps
        // the manager's pace: close, rest, open.)
        if (tookPort)
            openAtOnce(slot.port);
        logf("[%i]Open Port COM%i, Protocol=%i, Timeout=%u", s, slot.port, start.protocol,
             static_cast<unsigned>(start.timeout));
    } else {
        logf("[%i]...skip onening port COM%i, Protocol=%i, Timeout=%u", s, slot.port, start.protocol,
             static_cast<unsigned>(start.timeout));
        // Already open at this baud: the caller steps the slot again at once and awaitOpen sends
        // the probe.
        again = true;
    }
    slot.slotTime = now;
    slot.state = SlotState::Opening;
    return again;
}

bool CCOMSEARCH::takePort(int s, bool& endStep)
{
    SearchSlot& slot = slots_[static_cast<std::size_t>(s)];
    if (portChoice_ > 0) {
        // One chosen port: the first slot probes it, the others stay free.
        if (s > 0) {
            endStep = true;
            return false;
        }
        slot.port = portChoice_;
    } else {
        const int chosen = nextFreePort();
        if (!chosen)
            return false;
        // Wraps after 255: taking COM255 makes the next scan start at COM1.
        nextAutoPort_ = chosen >= 255 ? 1 : static_cast<std::uint32_t>(chosen + 1);
        slot.port = chosen;
    }
    slot.probeIndex = firstRow(slot.port, slot.rememberedFirst);
    return true;
}

int CCOMSEARCH::nextFreePort() const
{
    std::uint32_t candidate = nextAutoPort_;
    // At most 256 candidates from nextAutoPort_, wrapping 255 to 1; port 0, ports not existing and
    // ports held by any slot, resting ones included, are skipped; 0 when none is free.
    for (int i = 0; i < 256; ++i, candidate = candidate >= 255 ? 1 : candidate + 1) {
        if (candidate < 1 || candidate > 255 || !channel(static_cast<int>(candidate)).exists.load())
            continue;
        bool used = false;
        for (const SearchSlot& other : slots_)
            used = used || other.port == static_cast<std::int32_t>(candidate);
        if (!used)
            return static_cast<int>(candidate);
    }
    return 0;
}

}  // namespace devlink
