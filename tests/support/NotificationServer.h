#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QXmlStreamReader>
#include <optional>

namespace testsupport {

// One notification as the test session's notification server took it in.
struct ReceivedNotification {
    QString appName;
    QString summary;
    QString body;                  // as sent, markup included
    QString urgency;               // "low", "normal" or "critical"
    bool fromDesktopEntry = false; // it named the program's desktop entry
};

// The text a player reads from a body sent to a server that reads markup; none when the body is
// not well-formed markup (the server would show it broken or not at all).
inline std::optional<QString> shownText(const QString& markup)
{
    QXmlStreamReader reader(QStringLiteral("<body>") + markup + QStringLiteral("</body>"));
    QString text;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isCharacters())
            text += reader.text();
    }
    if (reader.hasError())
        return std::nullopt;
    return text;
}

// The test session's notification server (dunst, started by scripts/with-notification-server),
// read back with dunstctl. Its history holds the notifications that have left the screen, newest
// first; a watch closes those on screen before it reads it, so that it sees everything that
// arrived since the watch began. Tests that watch hold the server to themselves
// (RESOURCE_LOCK notification-server).
class NotificationServer {
public:
    // Whether the server answers; otherwise why not, for the test's failure.
    bool isRunning() { return dunstctl({QStringLiteral("debug")}).has_value(); }

    // Clears the screen and begins a watch: what the server received before is left out.
    bool startWatching()
    {
        std::optional<int> seen = closeAllAndCountHistory();
        historyBefore_ = seen.value_or(0);
        return seen.has_value();
    }

    // Closes every notification on the screen, as the player may.
    bool closeAll() { return dunstctl({QStringLiteral("close-all")}).has_value(); }

    // The number of notifications on the screen now.
    std::optional<int> displayed() { return countOf(QStringLiteral("displayed")); }

    // What the server received since the watch began, oldest first; none when it cannot be read.
    // Closes what is on the screen.
    std::optional<QList<ReceivedNotification>> received()
    {
        const std::optional<int> historyNow = closeAllAndCountHistory();
        const std::optional<QByteArray> history = dunstctl({QStringLiteral("history")});
        if (!historyNow || !history)
            return std::nullopt;
        const QJsonArray entries =
            QJsonDocument::fromJson(*history).object().value(QStringLiteral("data"))[0].toArray();
        QList<ReceivedNotification> arrived;
        for (qsizetype index = 0; index < *historyNow - historyBefore_ && index < entries.size();
             ++index)
            arrived.prepend(fromHistoryEntry(entries.at(index).toObject()));
        return arrived;
    }

    // What went wrong in the last call that found nothing.
    QString error() const { return error_; }

private:
    static QString field(const QJsonObject& entry, const char* name)
    {
        return entry.value(QLatin1String(name)).toObject().value(QStringLiteral("data")).toString();
    }

    // The server's settings put the urgency on the first line of the shown message and mark
    // the desktop entry in the category (see scripts/with-notification-server).
    static ReceivedNotification fromHistoryEntry(const QJsonObject& entry)
    {
        return {field(entry, "appname"), field(entry, "summary"), field(entry, "body"),
                field(entry, "message").section(QLatin1Char('\n'), 0, 0),
                field(entry, "category") == QLatin1String("desktop-entry=pawtend")};
    }

    std::optional<int> closeAllAndCountHistory()
    {
        if (!closeAll())
            return std::nullopt;
        return countOf(QStringLiteral("history"));
    }

    std::optional<int> countOf(const QString& which)
    {
        const std::optional<QByteArray> said = dunstctl({QStringLiteral("count"), which});
        bool isNumber = false;
        const int count = said ? said->trimmed().toInt(&isNumber) : 0;
        if (!isNumber) {
            error_ += QStringLiteral("; no count of %1").arg(which);
            return std::nullopt;
        }
        return count;
    }

    std::optional<QByteArray> dunstctl(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("dunstctl"), arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            error_ = QStringLiteral("dunstctl %1 did not end").arg(arguments.join(u' '));
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            error_ = QStringLiteral("dunstctl %1: %2 (run the tests in scripts/test-session, "
                                    "which starts the notification server)")
                         .arg(arguments.join(u' '),
                              QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }

    int historyBefore_ = 0;
    QString error_;
};

} // namespace testsupport
