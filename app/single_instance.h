#pragma once
// Keeps one instance of the program per user. The first start claims a local socket in a folder only the
// user may enter; a later start connects to it, sends one request (raise, and the file to open when it has
// one), waits for the answer that says the request was received, and ends. Either side talks only to a peer of the same
// user.
#include "app/core/instance_request.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

class QSocketNotifier;

namespace quon {

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` empty: "quonview" in the user's private folder (QUON_INSTANCE_NAME in the environment replaces
    // "quonview").
    explicit CSingleInstance(QString name = {});
    ~CSingleInstance() override;

    // The runtime folder the desktop gives the user when it is private, else the user's own folder in the
    // temporary folder, made with mode 0700; empty when neither is to be had.
    static QString PrivateFolder();
    // Empty when there is no private folder: the program then runs alone.
    static QString DefaultName();
    const QString& Name() const { return m_name; }

    enum class Result { Claimed, HandedOver, Failed };
    // Hands `request` to a running instance, or claims the name when none answers. A socket left behind by
    // an instance that was killed is removed and the name claimed again. The socket claimed is removed at
    // the end only while it is still the one this instance made: a later start may have put its own there.
    Result ClaimOrHandOver(const InstanceRequest& request);

    // Requests are held until the program is ready for them (its main window shown), and each time until
    // `mayHandle` (when given) says the program is in its own loop with nothing under way.
    void SetHandler(std::function<void(const InstanceRequest&)> handler, std::function<bool()> mayHandle = {})
    {
        m_handler = std::move(handler);
        m_mayHandle = std::move(mayHandle);
    }
    void SetReady();

    // How long a sender waits for the answer; a receiver for a stalled sender's request.
    static constexpr int kAnswerTimeoutMs = 120000;
    static constexpr int kRequestTimeoutMs = 5000;

private:
    bool SendTo(const InstanceRequest& request);
    bool Listen();
    void StopListening();
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket, InstanceRequestDecoder& decoder);
    void HandlePending();

    QString m_name;
    // The listening socket, and the identity of the file it made at the name.
    int m_listenFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::uint64_t m_socketDevice = 0;
    std::uint64_t m_socketInode = 0;
    std::function<void(const InstanceRequest&)> m_handler;
    std::function<bool()> m_mayHandle;
    bool m_ready = false;
    std::deque<InstanceRequest> m_pending;
};

}  // namespace quon
