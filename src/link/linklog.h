#pragma once
// The link log: a text trace of port openings and closings, every byte sent and
// received, and the message lines of the port search and the job engine. Written to a
// file while one is attached (`--link-log FILE` or TAVRIN_LINK_LOG), and kept in memory
// while the owner asks for the recent lines (the report for support): the last port
// search, the last job and the last monitor exchanges, 200 lines each. Several threads
// write it, so a line is built and written under the log's own lock; nothing on the
// link's data path waits for it while it is neither attached nor keeping lines.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace devlink {

class LinkLog {
public:
    // What the link is doing: lines go to the record of the current trace.
    enum class Trace : int { Search = 0, Job = 1, Monitor = 2 };
    static constexpr std::size_t kRecentLines = 200;  // a trace's record keeps the newest lines
    static constexpr std::size_t kLongestLine = 600;  // a longer line is cut (bytes of one long receive)

    LinkLog() = default;
    ~LinkLog();
    LinkLog(const LinkLog&) = delete;
    LinkLog& operator=(const LinkLog&) = delete;

    // Appends to `path`; false with `error` set when it cannot be opened.
    bool attach(const std::string& path, std::string* error = nullptr);
    void detach();
    bool attached() const { return attached_.load(std::memory_order_acquire); }
    // Keeps the recent lines of each trace in memory (off: forgets them).
    void keepRecent(bool on);
    // Whether lines are wanted at all: a file is attached or the recent lines are kept.
    bool active() const { return attached() || keeping_.load(std::memory_order_acquire); }
    // A new search, job or monitor exchange begins: its record starts empty. A job or
    // monitor exchange that follows one of its own kind continues the record.
    void beginTrace(Trace trace);
    std::vector<std::string> recentLines(Trace trace) const;

    // "hh:mm:ss.ss:   (loops) text"
    void message(std::uint32_t loops, std::string_view text);
    // A line written as it stands ("\n[port:TMR=ms]OPEN ..." and the like).
    void raw(std::string_view text);
    // "\n[port:TMR=ms]TX n:" and one "%02x\t" per byte.
    void transmit(int port, std::uint32_t ms, const std::uint8_t* bytes, std::uint32_t count);
    // Received bytes continue the current RX line until the next transmit.
    void received(int port, std::uint32_t ms, std::uint32_t freeSpace, const std::uint8_t* bytes, std::uint32_t count);

private:
    void startClock();
    // Writes `text` to the file and to the current record (under the lock).
    void put(std::string_view text);

    std::atomic<bool> attached_{false};
    std::atomic<bool> keeping_{false};
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::uint32_t txLines_ = 0;
    std::uint32_t rxLines_ = 0;
    std::uint32_t rxOnLine_ = 0;
    std::chrono::steady_clock::time_point origin_{};
    bool clockStarted_ = false;
    Trace current_ = Trace::Search;
    Trace lastBegun_ = Trace::Search;
    std::array<std::deque<std::string>, 3> recent_;
    std::array<std::string, 3> partial_;  // the record's line still being written
};

// Attaches the file named by the environment variable TAVRIN_LINK_LOG, if set.
void attachLogFromEnvironment(LinkLog& log);

}  // namespace devlink
