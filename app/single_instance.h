#pragma once
// Keeps one instance of the program per user. The first start claims a local socket under a per-user
// name, readable by the user only; a later start connects to it, sends one request (raise, and the file
// to open when it has one), waits for the answer that follows the open, and ends.
#include "app/core/instance_request.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

class QLocalServer;

namespace quon {

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` empty: the per-user name (QUON_INSTANCE_NAME in the environment replaces it).
    explicit CSingleInstance(QString name = {});
    ~CSingleInstance() override;

    static QString DefaultName();
    const QString& Name() const { return m_name; }

    enum class Result { Claimed, HandedOver, Failed };
    // Hands `request` to a running instance, or claims the name when none answers. A socket left behind by
    // an instance that was killed is removed and the name claimed again.
    Result ClaimOrHandOver(const InstanceRequest& request);

    // Requests are held until the program is ready for them (its main window shown).
    void SetHandler(std::function<void(const InstanceRequest&)> handler) { m_handler = std::move(handler); }
    void SetReady();

    // How long a sender waits for the answer; a receiver for a stalled sender's request.
    static constexpr int kAnswerTimeoutMs = 120000;
    static constexpr int kRequestTimeoutMs = 5000;

private:
    bool SendTo(const InstanceRequest& request);
    bool Listen();
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket, InstanceRequestDecoder& decoder);
    void Handle(QLocalSocket* socket, const InstanceRequest& request);
    void HandlePending();

    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void(const InstanceRequest&)> m_handler;
    bool m_ready = false;
    struct Pending {
        QPointer<QLocalSocket> socket;
        InstanceRequest request;
    };
    std::deque<Pending> m_pending;
};

}  // namespace quon
