/*
 * Writes the link log under one mutex. message, raw, transmit and received each test active()
 * before taking the lock, build their text and pass it to put. put appends the text to the
 * attached file, flushing at once, and, while recent lines are kept, to the record of the current
 * trace, which beginTrace chooses and recentLines reads back. Time stamps take hours, minutes and
 * seconds from the wall clock and the fraction of a second from a steady clock aligned once by
 * startClock.
 */
#include "link/linklog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace devlink {

LinkLog::~LinkLog() { detach(); }

// The fractional seconds of the time stamps run from the start of a wall-clock second:
// take the origin that far back instead of waiting for the next second.
void LinkLog::startClock()
{
    // The origin is set only once; later attach or keepRecent calls keep it.
    if (clockStarted_)
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto intoSecond = now - std::chrono::duration_cast<std::chrono::seconds>(now);
    origin_ = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(intoSecond);
    clockStarted_ = true;
}

bool LinkLog::attach(const std::string& path, std::string* error)
{
    // The file opens before the lock is taken. A failed open leaves any attached file in place,
    // and a successful one replaces it.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        if (error)
            *error = "cannot open the link log " + path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = file;
    startClock();
    attached_.store(true, std::memory_order_release);
    return true;
}

void LinkLog::detach()
{
    std::lock_guard lock(mutex_);
    attached_.store(false, std::memory_order_release);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void LinkLog::keepRecent(bool on)
{
    std::lock_guard lock(mutex_);
    if (on)
        startClock();
    // Switching on and switching off both empty every record, so kept lines start from nothing.
    for (std::size_t i = 0; i < recent_.size(); ++i) {
        recent_[i].clear();
        partial_[i].clear();
    }
    keeping_.store(on, std::memory_order_release);
}

void LinkLog::beginTrace(Trace trace)
{
    if (!active())
        return;
    std::lock_guard lock(mutex_);
    // A record is cleared only when its trace differs from the last one begun, so beginning the
    // same kind again adds to it. Lines go to current_ until the next beginTrace.
    if (trace != lastBegun_) {
        const auto i = static_cast<std::size_t>(trace);
        recent_[i].clear();
        partial_[i].clear();
    }
    current_ = lastBegun_ = trace;
}

std::vector<std::string> LinkLog::recentLines(Trace trace) const
{
    std::lock_guard lock(mutex_);
    const auto i = static_cast<std::size_t>(trace);
    std::vector<std::string> lines(recent_[i].begin(), recent_[i].end());
    // The unfinished line comes last, so bytes still arriving show up too.
    if (!partial_[i].empty())
        lines.push_back(partial_[i]);
    return lines;
}

void LinkLog::put(std::string_view text)
{
    // put runs under the lock its callers hold, and each write is flushed at once.
    if (file_) {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fflush(file_);
    }
    if (!keeping_.load(std::memory_order_relaxed))
        return;
    const auto i = static_cast<std::size_t>(current_);
    std::string& line = partial_[i];
    std::deque<std::string>& lines = recent_[i];
    for (const char c : text) {
        if (c != '\n') {
            // A longer line keeps its first 600 characters and gets "..." once. Its size is then
            // 603, so later characters are dropped until the newline.
            if (line.size() < kLongestLine)
                line += c;
            else if (line.size() == kLongestLine)
                line += "...";
            continue;
        }
        if (line.empty())
            continue;  // the blank lines between entries of the file
        lines.push_back(std::move(line));
        line.clear();
        // Past 200 lines the oldest is dropped.
        if (lines.size() > kRecentLines)
            lines.pop_front();
    }
}

void LinkLog::message(std::uint32_t loops, std::string_view text)
{
    if (!active())
        return;
    std::lock_guard lock(mutex_);
    const std::time_t wall = std::time(nullptr);
    std::tm local{};
    localtime_r(&wall, &local);
    const double sinceOrigin = std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    // If the log started at 12:00:03.40, the origin lies 0.40 s back. 1.25 s later sinceOrigin is
    // 1.65, and with wall second 4 the stamp reads 12:00:04.65.
    const double fraction = sinceOrigin - static_cast<double>(static_cast<long long>(sinceOrigin));
    char head[48];
    std::snprintf(head, sizeof head, "%02i:%02i:%05.2f:   (%u) ", local.tm_hour, local.tm_min, local.tm_sec + fraction,
                  static_cast<unsigned>(loops));
    std::string line(head);
    line.append(text).push_back('\n');
    put(line);
}

void LinkLog::raw(std::string_view text)
{
    if (!active())
        return;
    std::lock_guard lock(mutex_);
    put(text);
}

namespace {

void appendBytes(std::string& out, const std::uint8_t* bytes, std::uint32_t count)
{
    char hex[4];
    for (std::uint32_t i = 0; i < count; ++i) {
        // "%02x\t" is three characters plus the terminator, which fills hex exactly.
        std::snprintf(hex, sizeof hex, "%02x\t", bytes[i]);
        out += hex;
    }
}

}  // namespace

void LinkLog::transmit(int port, std::uint32_t ms, const std::uint8_t* bytes, std::uint32_t count)
{
    if (!active())
        return;
    std::lock_guard lock(mutex_);
    // A TX line breaks away from any received bytes. Resetting rxOnLine_ makes the next received
    // bytes open a new RX header, and txLines_ numbers the TX lines.
    std::string text = rxOnLine_ > 0 ? "\n" : "";
    char head[64];
    std::snprintf(head, sizeof head, "\n[%i:TMR=%u]TX %u:", port, static_cast<unsigned>(ms),
                  static_cast<unsigned>(txLines_++));
    text += head;
    appendBytes(text, bytes, count);
    text += '\n';
    rxOnLine_ = 0;
    put(text);
}

void LinkLog::received(int port, std::uint32_t ms, std::uint32_t freeSpace, const std::uint8_t* bytes,
                       std::uint32_t count)
{
    if (!active() || count == 0)
        return;
    std::lock_guard lock(mutex_);
    std::string text;
    // Only the first bytes after a transmit (or at the start) get a header; later receives, from
    // any port, continue the same line.
    if (rxOnLine_ == 0) {
        char head[80];
        std::snprintf(head, sizeof head, "\n[%i:TMR=%u]RX %u (free buf=%u):", port, static_cast<unsigned>(ms),
                      static_cast<unsigned>(rxLines_++), static_cast<unsigned>(freeSpace));
        text += head;
    }
    appendBytes(text, bytes, count);
    rxOnLine_ += count;
    put(text);
}

void attachLogFromEnvironment(LinkLog& log)
{
    // An empty value counts as unset, and a failed open is ignored without an error text.
    if (const char* path = std::getenv("TAVRIN_LINK_LOG"); path && *path)
        log.attach(path);
}

}  // namespace devlink
