/*
 * Runs the simulated unit behind a pseudo-terminal. start opens the line, makes the links and the
 * log, writes the initial state and launches run on a thread. run polls the master, gives each
 * byte with a millisecond time to a RequestReader, and passes every complete frame to handle.
 * handle counts the frame, applies the configured faults, asks the Unit for the answer, records
 * writes for the state file, and then deliver sleeps until the wire-time deadline before writing.
 * The public accessors touch the unit only under unitMutex_, the counters are atomics, and the
 * destructor calls stop.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "link/framecodec.h"
#include "sim/requestreader.h"

namespace sim {

using namespace devlink;
namespace fs = std::filesystem;

namespace {

// The same gap is given to the reader made when run starts and to the one made again after a
// replug.
constexpr std::uint32_t kRequestGapMs = 50;

// Replaces whatever `link` is with a symlink to `target`.
bool makeLink(const fs::path& link, const std::string& target, std::string* error)
{
    std::error_code ec;
    if (!link.parent_path().empty())
        fs::create_directories(link.parent_path(), ec);
    // ec is reused, and each filesystem call clears it on success, so a failed folder creation or
    // the removal of a missing link is overwritten and only create_symlink decides the result.
    fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    if (ec && error)
        *error = "cannot create the link " + link.string() + ": " + ec.message();
    return !ec;
}

// Removes `link` when it still points to `target` (another unit may have taken it).
void removeLink(const fs::path& link, const std::string& target)
{
    std::error_code ec;
    if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target)
        fs::remove(link, ec);
}

}  // namespace

// unit_ is initialised from options_.unit, which works because options_ is declared before unit_.
Simulator::Simulator(SimOptions options) : options_(std::move(options)), unit_(options_.unit)
{
    if (!options_.stateFile.empty()) {
        if (const std::optional<UnitState> earlier = readUnitState(options_.stateFile)) {
            std::copy(earlier->memory.begin(), earlier->memory.end(), unit_.memory().begin());
            unit_.restoreCounts(int(earlier->programmings), int(earlier->writeFrames), int(earlier->resets));
            // The write log continues from the file, so earlier write lines stay in the file after
            // a restart.
            writeLog_ = earlier->writes;
        }
    }
    // Applied after the state file, so explicit parameters replace the saved first 100 bytes while
    // the saved counts and write log stay.
    if (options_.parameters)
        std::copy(options_.parameters->begin(), options_.parameters->end(), unit_.memory().begin());
}

Simulator::~Simulator() { stop(); }

bool Simulator::start(std::string* error)
{
    if (!pty_.open(options_.unit.baud, error))
        return false;
    if (!options_.linkPath.empty() && !makeLink(options_.linkPath, pty_.slavePath(), error))
        return false;
    if (options_.com > 0) {
        comLink_ = (options_.portMap / ("COM" + std::to_string(options_.com))).string();
        if (!makeLink(comLink_, pty_.slavePath(), error)) {
            // Cleared first, so removeLinks only undoes linkPath made above; the line itself stays
            // open until stop or the destructor.
            comLink_.clear();
            removeLinks();
            return false;
        }
    }
    if (!options_.logFile.empty()) {
        log_ = std::fopen(options_.logFile.c_str(), "a");
        if (!log_) {
            if (error)
                *error = "cannot open the log " + options_.logFile + ": " + std::strerror(errno);
            removeLinks();
            return false;
        }
    }
    // start_ is the zero of seconds(), which gives every time passed to the unit, the reader and
    // sleepUntil.
    start_ = std::chrono::steady_clock::now();
    // Locked to keep writeState's rule that its caller holds unitMutex_; the file then shows the
    // memory loaded from parameters or the earlier state before any request.
    if (!options_.stateFile.empty()) {
        std::lock_guard lock(unitMutex_);
        writeState();
    }
    // Cleared again so that a start after a stop runs the loop.
    stop_.store(false);
    // Set before the thread starts, so running() is true as soon as start returns; run clears it
    // when its loop ends by unplugging.
    running_.store(true, std::memory_order_release);
    thread_ = std::thread(&Simulator::run, this);
    return true;
}

void Simulator::stop()
{
    // The thread is joined before the links go and the line closes, so run never uses a closed
    // master; every step tolerates a second call from the destructor.
    stop_.store(true, std::memory_order_release);
    if (thread_.joinable())
        thread_.join();
    removeLinks();
    pty_.close();
    if (log_)
        std::fclose(log_);
    log_ = nullptr;
    running_.store(false, std::memory_order_release);
}

void Simulator::removeLinks()
{
    if (!options_.linkPath.empty())
        removeLink(options_.linkPath, pty_.slavePath());
    if (!comLink_.empty())
        removeLink(comLink_, pty_.slavePath());
}

bool Simulator::replug()
{
    PseudoTerminal line;
    if (!line.open(options_.unit.baud, nullptr))
        return false;
    // Each link is replaced in one step, so the port never leaves a listing of the folder.
    for (const std::string& link : {options_.linkPath, comLink_}) {
        if (link.empty())
            continue;
        const fs::path path(link);
        // For example, the link ports/COM3 is prepared as ports/replug-COM3 in the same folder,
        // which rename then moves over the old name.
        const fs::path next = path.parent_path() / ("replug-" + path.filename().string());
        std::error_code ec;
        // Clears a leftover from an earlier attempt, because create_symlink fails when the name
        // exists.
        fs::remove(next, ec);
        fs::create_symlink(line.slavePath(), next, ec);
        if (!ec)
            fs::rename(next, path, ec);
        if (ec)
            return false;
    }
    // slavePath_ moves with the swap, so a later removeLinks compares the links against the new
    // slave.
    pty_.swap(line);  // the old line closes with `line`: the PC's handle hangs up
    return true;
}

double Simulator::seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool Simulator::saving()
{
    std::lock_guard lock(unitMutex_);
    return unit_.saving(seconds());
}

int Simulator::resets()
{
    std::lock_guard lock(unitMutex_);
    return unit_.resets();
}

std::array<std::uint8_t, 100> Simulator::parameters()
{
    std::lock_guard lock(unitMutex_);
    std::array<std::uint8_t, 100> bytes{};
    // Only the first 100 bytes of the unit's 8000-byte memory form the parameter area handed out
    // here.
    std::copy_n(unit_.memory().begin(), 100, bytes.begin());
    return bytes;
}

void Simulator::setParameters(const std::array<std::uint8_t, 100>& bytes)
{
    std::lock_guard lock(unitMutex_);
    std::copy(bytes.begin(), bytes.end(), unit_.memory().begin());
    // Rewritten at once, so the state file matches the new parameters before any request arrives.
    if (!options_.stateFile.empty())
        writeState();
}

void Simulator::recordWrite(const std::uint8_t* frame, int request, double answered)
{
    WriteRecord record;
    record.time = monotonicSeconds();
    record.request = request;
    record.answered = answered;
    const std::int32_t protocol = options_.unit.protocol;
    if (isWcom(protocol)) {
        const WcomHeader h = wcomHeader(frame);
        record.address = h.address;
        record.length = h.length;
    } else {
        // The write code's offset from icmd::Write is the block number: if ignDataLength gave 50,
        // code icmd::Write + 2 would record address 100.
        record.length = ignDataLength(protocol);
        record.address = std::uint32_t(frame[0] - icmd::Write) * record.length;
    }
    writeLog_.push_back(record);
    // Keeps at most kWriteLogSize records, dropping the oldest first.
    while (writeLog_.size() > kWriteLogSize)
        writeLog_.pop_front();
}

void Simulator::writeState()
{
    UnitState state;
    state.protocol = protocolName(options_.unit.protocol);
    // Identity, variant and the read flag come from identity block bytes 10, 11 and 9, so a
    // setIdentityByte change shows in the file at its next rewrite.
    state.identity = unit_.identityBlock()[10];
    state.variant = unit_.identityBlock()[11];
    state.readAllowed = unit_.identityBlock()[9] == 1;
    std::copy_n(unit_.memory().begin(), state.memory.size(), state.memory.begin());
    state.writeFrames = unit_.writeFrames();
    state.programmings = unit_.programmingCount();
    state.resets = unit_.resets();
    state.changed = monotonicSeconds();
    state.writes = writeLog_;
    writeUnitState(options_.stateFile, state);
}

void Simulator::setIdentityByte(std::size_t index, std::uint8_t value)
{
    std::lock_guard lock(unitMutex_);
    // at() throws std::out_of_range for an index of 50 or more; lock_guard still releases the
    // mutex during unwinding.
    unit_.identityBlock().at(index) = value;
}

void Simulator::writeAll(const std::uint8_t* bytes, std::size_t count)
{
    // Stops early when stop_ is set, on a write error other than EAGAIN or EINTR, or when poll
    // finds no room within 100 ms; a write of 0 bytes also goes to the poll.
    std::size_t done = 0;
    while (done < count && !stop_.load(std::memory_order_acquire)) {
        const ssize_t put = ::write(pty_.master(), bytes + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{pty_.master(), POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0)
            return;  // nobody reads the line: the bytes are lost, as on a real one
    }
}

void Simulator::run()
{
    RequestReader reader(options_.unit.protocol, kRequestGapMs);
    std::uint8_t buffer[512];
    while (!stop_.load(std::memory_order_acquire)) {
        // Either trigger ends the line; unplugNow_ is set by handle on this same thread.
        if (unplugNow_ || (options_.unplugAfter > 0 && seconds() >= options_.unplugAfter)) {
            if (options_.replug && replug()) {
                unplugNow_ = false;
                // Zeroed so the timed unplug fires only once, and the reader is rebuilt so a frame
                // half-read from the old line is dropped.
                options_.unplugAfter = 0;
                reader = RequestReader(options_.unit.protocol, kRequestGapMs);
                continue;
            }
            removeLinks();
            pty_.close();
            break;
        }
        pollfd p{pty_.master(), POLLIN, 0};
        // The 5 ms timeout keeps stop_ and the unplug timer checked about every 5 ms while the
        // line is quiet.
        if (::poll(&p, 1, 5) <= 0)
            continue;
        const ssize_t got = ::read(pty_.master(), buffer, sizeof buffer);
        if (got <= 0) {
            // A failed or empty read sleeps briefly so the loop does not spin on the descriptor.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (options_.echo) {
            // Loop-back bytes go straight back, never reaching the reader, the unit or the
            // counters.
            writeAll(buffer, static_cast<std::size_t>(got));
            continue;
        }
        // A line at another speed delivers nothing the unit can read.
        if (pty_.lineSpeed() != options_.unit.baud)
            continue;
        // One time serves the whole chunk, so every byte of a read gets the same millisecond, for
        // example 1.2345 s gives 1234.
        const double now = seconds();
        for (ssize_t i = 0; i < got; ++i)
            if (reader.feed(buffer[i], static_cast<std::uint32_t>(now * 1000)))
                handle(reader.frame(), reader.length(), now);
    }
    running_.store(false, std::memory_order_release);
}

void Simulator::handle(const std::uint8_t* frame, std::size_t length, double now)
{
    // count is 1-based; dropEvery, corruptEvery and corruptRequestsEvery all test this same
    // number, so with corruptRequestsEvery 2 and dropEvery 4, request 4 is corrupted and never
    // reaches the drop test.
    const int count = requests_.fetch_add(1, std::memory_order_acq_rel) + 1;
    // A request with a flipped bit fails the unit's own check: it is not understood and
    // not answered, as a real unit ignores it.
    const bool corrupted = options_.corruptRequestsEvery > 0 && count % options_.corruptRequestsEvery == 0;
    logRequest(frame, length, now, corrupted);
    if (corrupted)
        return;
    // Only uncorrupted requests are counted by kind, including those that the unplug trigger then
    // leaves unanswered.
    requestsByKind_[std::size_t(requestKind(options_.unit.protocol, frame))].fetch_add(1, std::memory_order_acq_rel);
    if (options_.unplugOn && !unplugNow_) {
        bool saving = false;
        {
            std::lock_guard lock(unitMutex_);
            // saving is read under the lock, and the trigger is asked after the lock is released.
            saving = unit_.saving(now);
        }
        if (options_.unplugOn->onRequest(requestKind(options_.unit.protocol, frame), saving)) {
            unplugNow_ = true;  // the request stays unanswered
            return;
        }
    }
    std::vector<std::uint8_t> answer;
    bool wrote = false, reset = false;
    {
        std::lock_guard lock(unitMutex_);
        // Comparing the counters before and after answer, inside one lock, shows whether this
        // frame wrote or reset, with no other caller changing them in between.
        const int before = unit_.writeFrames();
        const int resetsBefore = unit_.resets();
        answer = unit_.answer(frame, length, now);
        wrote = unit_.writeFrames() != before;
        reset = unit_.resets() != resetsBefore;
    }
    const bool unanswered =
        answer.empty() || silent_.load(std::memory_order_acquire) || (options_.dropEvery > 0 && count % options_.dropEvery == 0);
    const bool damaged = !unanswered && ((options_.corruptEvery > 0 && count % options_.corruptEvery == 0) || options_.garbage);
    // The request took its wire time to arrive before the unit answers.
    double due = now + wireSeconds(length, options_.unit.baud) + options_.delayMs / 1000.0;
    // Only answered requests advance answered_, so a dropped or silent first answer does not use
    // up delayFirstMs.
    if (!unanswered && answered_++ == 0)
        due += options_.delayFirstMs / 1000.0;
    if (wrote || reset) {
        std::lock_guard lock(unitMutex_);
        if (wrote) {
            writes_.fetch_add(1, std::memory_order_acq_rel);
            // complete is on the simulator's clock; adding monotonicSeconds() − seconds(), the
            // current offset between the two clocks, turns it into monotonic time for the state
            // file.
            const double complete = due + wireSeconds(answer.size(), options_.unit.baud) + options_.latencyMs / 1000.0;
            recordWrite(frame, count, unanswered || damaged ? 0 : monotonicSeconds() + complete - seconds());
        }
        // The state is rewritten after every write and every reset, still under the lock that
        // writeState needs.
        if (!options_.stateFile.empty())
            writeState();
    }
    if (unanswered)
        return;
    if (options_.corruptEvery > 0 && count % options_.corruptEvery == 0)
        answer[answer.size() / 2] ^= 0x10;
    if (options_.garbage) {
        const std::vector<std::uint8_t> bytes = noise();
        answer.insert(answer.begin(), bytes.begin(), bytes.end());
    }
    deliver(answer, due);
}

std::vector<std::uint8_t> Simulator::noise()
{
    // Any byte value: bytes that look like an answer code or the start of a WCOM header
    // are what a receiver must step over.
    std::vector<std::uint8_t> bytes(1 + noise_ % 7);
    for (std::uint8_t& b : bytes) {
        noise_ = noise_ * 1103515245u + 12345u;
        // Each byte advances the state by one multiply-and-add and keeps bits 16 to 23 of it.
        b = static_cast<std::uint8_t>(noise_ >> 16);
    }
    return bytes;
}

void Simulator::sleepUntil(double due)
{
    // due counts seconds since start_; a deadline already past returns at once.
    std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(due)));
}

void Simulator::deliver(const std::vector<std::uint8_t>& answer, double due)
{
    if (options_.latencyMs <= 0) {
        // Without a latency the whole answer is written once its last byte would have arrived over
        // the wire.
        sleepUntil(due + wireSeconds(answer.size(), options_.unit.baud));
        writeAll(answer.data(), answer.size());
        return;
    }
    // A USB-serial adapter sends a packet to the PC when 62 bytes have gathered; a rest
    // smaller than that waits for the adapter's latency timer.
    constexpr std::size_t kPacket = 62;
    for (std::size_t at = 0; at < answer.size(); at += kPacket) {
        const std::size_t piece = std::min(kPacket, answer.size() - at);
        // For example, a 150-byte answer goes as 62, 62 and 26 bytes at due + wire(62), due +
        // wire(124) and due + wire(150) + latency, since only the last piece is short.
        double when = due + wireSeconds(at + piece, options_.unit.baud);
        if (piece < kPacket)
            when += options_.latencyMs / 1000.0;
        sleepUntil(when);
        writeAll(answer.data() + at, piece);
    }
}

int Simulator::programmingCount()
{
    std::lock_guard lock(unitMutex_);
    return unit_.programmingCount();
}

void Simulator::logRequest(const std::uint8_t* frame, std::size_t length, double now, bool corrupted)
{
    if (!log_)
        return;
    const std::int32_t protocol = options_.unit.protocol;
    if (isWcom(protocol)) {
        const WcomHeader h = wcomHeader(frame);
        std::fprintf(log_,
                     "{\"time\":%.3f,\"protocol\":\"%s\",\"command\":\"0x%04x\",\"address\":%u,\"length\":%u%s}\n", now,
                     protocolName(protocol), h.command, h.address, h.length, corrupted ? ",\"corrupted\":true" : "");
    } else {
        const std::uint8_t code = frame[0];
        int block = 0;
        // The chain tests from icmd::Read downward and takes the first base the code reaches;
        // identity reads always log block 0.
        if (code >= icmd::Read)
            block = code - icmd::Read;
        else if (code >= icmd::ReadIdentity)
            block = 0;
        else if (code >= icmd::Monitor)
            block = code - icmd::Monitor;
        else if (code >= icmd::Write)
            block = code - icmd::Write;
        std::fprintf(log_, "{\"time\":%.3f,\"protocol\":\"%s\",\"command\":\"0x%02x\",\"block\":%i,\"length\":%zu%s}\n",
                     now, protocolName(protocol), code, block, length, corrupted ? ",\"corrupted\":true" : "");
    }
    // Flushed per line, so anyone following the log sees each request as soon as it arrives.
    std::fflush(log_);
}

}  // namespace sim
