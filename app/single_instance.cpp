#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>

namespace quon {
namespace {

constexpr int kConnectTimeoutMs = 1000;

// A folder nobody but this user may enter: a real folder (not a link to one), owned by the user, closed to
// everyone else.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return path.startsWith('/') && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The user's own folder in the temporary folder, made when missing. One that another user made first, or
// that is a link, is never used. Its name differs from "quonview-<uid>", the socket earlier versions left
// there.
QByteArray OwnTempFolder()
{
    const QByteArray path = QFile::encodeName(QDir::tempPath()) + "/quonview-run-" + QByteArray::number(::geteuid());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return {};
    return IsPrivateFolder(path) ? path : QByteArray();
}

// Whether the other end of a connected local socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

// The socket file of `name` as a local socket finds it: a name without a folder lies in the temporary folder.
QByteArray SocketPath(const QString& name)
{
    return QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name);
}

}  // namespace

CSingleInstance::CSingleInstance(QString name) : m_name(name.isEmpty() ? DefaultName() : std::move(name)) {}

CSingleInstance::~CSingleInstance()
{
    StopListening();
}

QString CSingleInstance::PrivateFolder()
{
    // The runtime folder the desktop gives each user; a name in the shared temporary folder could be taken
    // by another user first, and every start of this one would then hand its files to that user's program.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray folder = IsPrivateFolder(runtime) ? runtime : OwnTempFolder();
    return QFile::decodeName(folder);
}

QString CSingleInstance::DefaultName()
{
    const QString folder = PrivateFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray fromEnv = qgetenv("QUON_INSTANCE_NAME");
    return folder + QLatin1Char('/') + (fromEnv.isEmpty() ? QStringLiteral("quonview") : QString::fromLocal8Bit(fromEnv));
}

CSingleInstance::Result CSingleInstance::ClaimOrHandOver(const InstanceRequest& request)
{
    // Without a folder of its own the program runs alone rather than listen where others could.
    if (m_name.isEmpty())
        return Result::Failed;
    if (SendTo(request))
        return Result::HandedOver;
    if (Listen())
        return Result::Claimed;
    // Another start may have claimed the name in between; hand over to it before taking the name from a
    // socket nobody serves.
    if (SendTo(request))
        return Result::HandedOver;
    ::unlink(SocketPath(m_name).constData());
    return Listen() ? Result::Claimed : Result::Failed;
}

bool CSingleInstance::SendTo(const InstanceRequest& request)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectTimeoutMs) || !PeerIsThisUser(socket))
        return false;
    const std::vector<std::uint8_t> bytes = EncodeInstanceRequest(request);
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(kConnectTimeoutMs))
        return false;
    // The running instance answers once it has the request.
    socket.waitForReadyRead(kAnswerTimeoutMs);
    return true;
}

// The socket is made here rather than by QLocalServer, which removes whatever lies at its name when it
// closes: after our socket was removed, a later start that runs on its own listens there.
bool CSingleInstance::Listen()
{
    const QByteArray path = SocketPath(m_name);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The file takes the socket's mode when it is bound: for this user only.
    ::fchmod(fd, 0600);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        ::close(fd);
        return false;
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        ::unlink(path.constData());
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_socketDevice = static_cast<std::uint64_t>(st.st_dev);
    m_socketInode = static_cast<std::uint64_t>(st.st_ino);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CSingleInstance::OnNewConnection);
    return true;
}

void CSingleInstance::StopListening()
{
    if (m_listenFd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    // The file is ours while its identity is the one it had when we bound it. The open socket keeps that
    // file's inode in use, so no other file can have taken its number meanwhile.
    const QByteArray path = SocketPath(m_name);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_dev) == m_socketDevice && static_cast<std::uint64_t>(st.st_ino) == m_socketInode)
        ::unlink(path.constData());
    ::close(m_listenFd);
    m_listenFd = -1;
}

void CSingleInstance::OnNewConnection()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        // Only a start of this user's own hands over its files.
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The decoder lives as long as the socket's connections do.
        auto decoder = std::make_shared<InstanceRequestDecoder>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, decoder] { OnReadyRead(socket, *decoder); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that never completes its request is dropped.
        QPointer<QLocalSocket> guard(socket);
        QTimer::singleShot(kRequestTimeoutMs, this, [guard, decoder] {
            if (guard && decoder->GetState() == InstanceRequestDecoder::State::NeedMore)
                guard->abort();
        });
        OnReadyRead(socket, *decoder);
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket* socket, InstanceRequestDecoder& decoder)
{
    if (decoder.GetState() != InstanceRequestDecoder::State::NeedMore)
        return;
    const QByteArray bytes = socket->read(kMaxRequestSize + 8);
    const auto state = decoder.Feed(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (state == InstanceRequestDecoder::State::Malformed) {
        socket->abort();
        return;
    }
    if (state != InstanceRequestDecoder::State::Complete)
        return;
    // The sender is answered once its request is in: it ends then, whatever the program is busy with (a box
    // the user has not answered yet may hold the open for long).
    const char answer = static_cast<char>(kAnswerHandled);
    socket->write(&answer, 1);
    socket->flush();
    socket->disconnectFromServer();
    // Handled on a turn of the event loop of its own, never inside the socket's signal: the handler may
    // show a message box.
    m_pending.push_back(decoder.Request());
    if (m_ready)
        QTimer::singleShot(0, this, &CSingleInstance::HandlePending);
}

void CSingleInstance::SetReady()
{
    if (m_ready)
        return;
    m_ready = true;
    // On the next turn of the event loop: the start-up that made us ready finishes first.
    QTimer::singleShot(0, this, &CSingleInstance::HandlePending);
}

void CSingleInstance::HandlePending()
{
    // A box, a dialog or a job runs a loop of its own: the request waits for the program's own loop.
    constexpr int kPutOffMs = 100;
    while (!m_pending.empty()) {
        if (m_mayHandle && !m_mayHandle()) {
            QTimer::singleShot(kPutOffMs, this, &CSingleInstance::HandlePending);
            return;
        }
        const InstanceRequest request = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_handler)
            m_handler(request);
    }
}

}  // namespace quon
