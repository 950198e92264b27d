#include "app/notifylistener.h"

#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace app {
namespace {

constexpr int kRetryMs = 200;
constexpr int kBacklog = 32;
// Connections taken in one turn of the event loop: a client that connects as fast as
// the window accepts must not keep the window in its accept loop.
constexpr int kAcceptsPerTurn = 32;

bool addressOf(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a program answers on the socket at `path`.
bool socketAnswers(const sockaddr_un& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A listener whose queue is full still answers: it is there.
    const bool answers = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answers;
}

}  // namespace

NotifyListener::NotifyListener(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        notifier_->setEnabled(true);
        acceptPending();
    });
    reap_.setSingleShot(true);
    reap_.setInterval(0);
    connect(&reap_, &QTimer::timeout, this, &NotifyListener::deleteDropped);
}

NotifyListener::~NotifyListener()
{
    // A socket that closes emits its signals still; ours must not run on a list that
    // is being taken apart.
    for (auto& client : clients_)
        client->socket->disconnect(this);
    for (auto& client : clients_)
        delete client->socket;
    clients_.clear();
    deleteDropped();
    if (fd_ < 0)
        return;
    delete notifier_;
    ::close(fd_);
    // Only our own socket file goes: another window may have made one there since.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == inode_)
        ::unlink(path_.c_str());
}

bool NotifyListener::listen(const std::string& path, std::string& error)
{
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        error = "the socket path is too long: " + path;
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = path + " exists and is not a socket";
            return false;
        }
        if (socketAnswers(address)) {
            error = "another window already listens on " + path;
            return false;
        }
        ::unlink(path.c_str());  // left over from a window that ended without removing it
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd_, kBacklog) != 0 || ::lstat(path.c_str(), &info) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    }
    path_ = path;
    inode_ = info.st_ino;
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void NotifyListener::acceptPending()
{
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the connection waits in the queue; try
                // again shortly instead of spinning on it or closing the socket.
                notifier_->setEnabled(false);
                retry_.start();
            }
            return;
        }
        if (int(clients_.size()) >= kMaxClients)
            makeRoom();
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(qintptr(fd), QLocalSocket::ConnectedState, QIODevice::ReadOnly)) {
            delete socket;
            ::close(fd);
            continue;
        }
        socket->setReadBufferSize(kLongestLine * 4);
        clients_.push_back(std::make_unique<Client>());
        Client* client = clients_.back().get();
        client->socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, client] { readClient(client); });
        connect(socket, &QLocalSocket::disconnected, this, [this, client] {
            readClient(client);  // a line sent just before closing still counts
            dropClient(client);
        });
    }
}

void NotifyListener::makeRoom()
{
    // A sender that connected, sent its line and waits for the answer must not lose it
    // to a crowd of clients that send nothing.
    std::vector<Client*> present;
    for (const auto& client : clients_)
        present.push_back(client.get());
    const auto stillThere = [this](Client* client) {
        for (const auto& c : clients_)
            if (c.get() == client)
                return true;
        return false;
    };
    for (Client* client : present) {
        // Takes what the system holds for it; the signals this emits may read the lines
        // (and drop the client) already.
        client->socket->waitForReadyRead(0);
        if (stillThere(client))
            readClient(client);
    }
    if (int(clients_.size()) < kMaxClients)
        return;
    for (const auto& client : clients_)
        if (client->line.isEmpty() && !client->discarding) {
            dropClient(client.get());  // the oldest idle one
            return;
        }
    dropClient(clients_.front().get());
}

void NotifyListener::readClient(Client* client)
{
    char piece[256];
    while (client->socket->bytesAvailable() > 0) {
        const qint64 got = client->socket->read(piece, sizeof piece);
        if (got <= 0)
            return;
        client->received += got;
        for (qint64 i = 0; i < got; ++i) {
            const char c = piece[i];
            if (c == '\n') {
                if (!client->discarding)
                    handleLine(client, client->line);
                client->line.clear();
                client->discarding = false;
            } else if (client->discarding) {
                continue;
            } else if (client->line.size() >= kLongestLine) {
                client->line.clear();  // no notification is this long: the line goes whole
                client->discarding = true;
            } else {
                client->line.append(c);
            }
        }
        if (client->received > kMaxBytesPerClient) {
            dropClient(client);  // a notifier sends a line or two, not a stream
            return;
        }
    }
}

void NotifyListener::dropClient(Client* client)
{
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        if (it->get() == client) {
            QLocalSocket* socket = client->socket;
            socket->disconnect(this);
            socket->abort();
            dropped_.push_back(socket);
            reap_.start();
            clients_.erase(it);
            return;
        }
}

void NotifyListener::deleteDropped()
{
    // Not left to deleteLater: under a flood, deferred deletions wait for an idle moment
    // and pile up by the thousand among the listener's children, and each one's removal
    // then passes over them all.
    for (QLocalSocket* socket : dropped_)
        delete socket;
    dropped_.clear();
}

void NotifyListener::handleLine(Client* client, const QByteArray& line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    bool portOk = false, codeOk = false;
    const int port = words.value(0).toInt(&portOk);
    const uint code = words.value(1).toUInt(&codeOk, 0);
    if (words.size() != 2 || !portOk || !codeOk)
        return;
    // Told before the handler runs, which may take a while (a reset); straight to the
    // socket, never blocking, and without a signal when the sender has gone.
    static constexpr char kTaken[] = "OK\n";
    (void)::send(int(client->socket->socketDescriptor()), kTaken, sizeof kTaken - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    handler_(port, code);
}

}  // namespace app
