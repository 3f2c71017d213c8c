#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QWebEnginePage;
class QWebEngineScript;

namespace platform {

// Where the page reader of a view's documents sends its read of a page as soon as the page's load
// event is through (see PageSnapshot), over the page's web channel in the view's script world.
// The read arrives before the engine reports the load finished, so the view need not ask the
// page's process for it, a round trip that costs several milliseconds just when that process
// paints the new page. The page's own scripts cannot reach the channel.
class SnapshotInbox : public QObject {
    Q_OBJECT
public:
    // Opens the page's web channel to the given script world and receives on it.
    SnapshotInbox(QWebEnginePage* page, quint32 worldId);

    // The script that gives each document of the page window.pawtendSendSnapshot(address,
    // snapshot) in the same world; it runs when the document is created.
    static QWebEngineScript senderScript(quint32 worldId);

    // Called by the documents' sender, address being the document's own.
    Q_INVOKABLE void take(const QString& address, const QVariant& snapshot);

signals:
    // A document sent its read; snapshot is what PageSnapshot::fromScriptResult reads. Raised
    // inside the engine's delivery of the message.
    void arrived(const QString& address, const QVariant& snapshot);
};

} // namespace platform
