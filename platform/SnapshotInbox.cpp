#include "SnapshotInbox.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace platform {

namespace {

// The name the inbox goes by on the channel.
constexpr char InboxName[] = "pawtendSnapshotInbox";

// The sender writes the one message of the web channel's protocol that it needs, a method call
// (type 6), itself: Qt's client of the protocol (qwebchannel.js) would first have to exchange
// the list of objects with the program, a round trip in every document before it could send
// anything. Nothing waits for the channel's answers.
const char senderSource[] = R"JS(
(function () {
    'use strict';
    window.pawtendSendSnapshot = function (address, snapshot) {
        const transport = window.qt && window.qt.webChannelTransport;
        if (!transport)
            return;
        transport.onmessage = () => {};
        transport.send(JSON.stringify(
            { type: 6, object: '%1', method: %2, args: [address, snapshot], id: 0 }));
    };
})();
)JS";

} // namespace

SnapshotInbox::SnapshotInbox(QWebEnginePage* page, quint32 worldId)
    : QObject(page)
{
    auto* channel = new QWebChannel(this);
    channel->registerObject(QLatin1String(InboxName), this);
    page->setWebChannel(channel, worldId);
}

QWebEngineScript SnapshotInbox::senderScript(quint32 worldId)
{
    const int take = staticMetaObject.indexOfMethod("take(QString,QVariant)");
    QWebEngineScript script;
    script.setName(QStringLiteral("pawtend-snapshot-sender"));
    script.setSourceCode(
        QString::fromUtf8(senderSource).arg(QLatin1String(InboxName)).arg(take));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(worldId);
    script.setRunsOnSubFrames(false);
    return script;
}

void SnapshotInbox::take(const QString& address, const QVariant& snapshot)
{
    emit arrived(address, snapshot);
}

} // namespace platform
