// Port notifications on POSIX systems: one line "<port> <code>" to the local socket on
// which a running window listens, which answers "OK" once it has taken the line.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cli/notify_command.h"

namespace cli {
namespace {

constexpr int kAttempts = 3;
constexpr int kAnswerMs = 5000;

enum class Sent { Taken, Dropped, Failed };

// One connection: the line, then the window's answer. Dropped when the window closed the
// connection without taking the line (it had too many clients at once): safe to send again.
Sent sendOnce(const sockaddr_un& address, const char* line, int length, std::string& error)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return Sent::Failed;
    }
    Sent result = Sent::Failed;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "no Tavrin window is running (" + std::string(std::strerror(errno)) + ")";
    } else if (::send(fd, line, std::size_t(length), MSG_NOSIGNAL) != length) {
        result = Sent::Dropped;
        error = std::strerror(errno);
    } else {
        char answer[8] = {};
        std::size_t got = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
        while (got < 3) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) {
                error = "the window did not answer within " + std::to_string(kAnswerMs / 1000) + " s";
                break;
            }
            const ssize_t n = ::recv(fd, answer + got, 3 - got, 0);
            if (n <= 0) {
                result = Sent::Dropped;
                error = "the window closed the connection without taking the notification";
                break;
            }
            got += std::size_t(n);
        }
        if (got == 3)
            result = std::memcmp(answer, "OK\n", 3) == 0 ? Sent::Taken : Sent::Failed;
        if (got == 3 && result != Sent::Taken)
            error = "the window did not take the notification";
    }
    ::close(fd);
    return result;
}

}  // namespace

bool sendPortNotification(const std::filesystem::path& socketPath, int port, unsigned code, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
    if (path.size() >= sizeof address.sun_path) {
        error = "the socket path is too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    char line[48];
    const int length = std::snprintf(line, sizeof line, "%d 0x%X\n", port, code);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Sent sent = sendOnce(address, line, length, error);
        if (sent == Sent::Taken)
            return true;
        if (sent == Sent::Failed)
            return false;
    }
    return false;
}

}  // namespace cli
