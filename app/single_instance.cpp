#include "app/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

#include <memory>

namespace quon {
namespace {

constexpr int kConnectTimeoutMs = 1000;

}  // namespace

CSingleInstance::CSingleInstance(QString name) : m_name(name.isEmpty() ? DefaultName() : std::move(name)) {}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::DefaultName()
{
    const QByteArray fromEnv = qgetenv("QUON_INSTANCE_NAME");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QStringLiteral("quonview-%1").arg(::getuid());
}

CSingleInstance::Result CSingleInstance::ClaimOrHandOver(const InstanceRequest& request)
{
    if (SendTo(request))
        return Result::HandedOver;
    if (Listen())
        return Result::Claimed;
    // Another start may have claimed the name in between; hand over to it before taking the name from a
    // socket nobody serves.
    if (SendTo(request))
        return Result::HandedOver;
    QLocalServer::removeServer(m_name);
    return Listen() ? Result::Claimed : Result::Failed;
}

bool CSingleInstance::SendTo(const InstanceRequest& request)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    const std::vector<std::uint8_t> bytes = EncodeInstanceRequest(request);
    socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(kConnectTimeoutMs))
        return false;
    // The running instance answers once the file is open (or refused); it was there either way.
    socket.waitForReadyRead(kAnswerTimeoutMs);
    return true;
}

bool CSingleInstance::Listen()
{
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name))
        return false;
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    return true;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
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
    if (m_ready)
        Handle(socket, decoder.Request());
    else
        m_pending.push_back({socket, decoder.Request()});
}

void CSingleInstance::Handle(QLocalSocket* socket, const InstanceRequest& request)
{
    QPointer<QLocalSocket> guard(socket);
    if (m_handler)
        m_handler(request);
    // The handler may have run a message box loop in which the sender went away.
    if (!guard)
        return;
    const char answer = static_cast<char>(kAnswerHandled);
    guard->write(&answer, 1);
    guard->flush();
    guard->disconnectFromServer();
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
    while (!m_pending.empty()) {
        Pending p = std::move(m_pending.front());
        m_pending.pop_front();
        if (p.socket)
            Handle(p.socket, p.request);
    }
}

}  // namespace quon
