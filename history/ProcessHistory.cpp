#include "history/ProcessHistory.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace history {

namespace {

// Owned by the application, so that the file's connection closes while Qt's SQL drivers are
// still there rather than among the program's last static destructors.
class OpenedHistory : public QObject {
public:
    explicit OpenedHistory(QObject* application)
        : QObject(application)
    {
        history.open(); // which logs what it has to tell
        notice = history.notice();
    }

    RunHistory history;
    QString notice;
};

QPointer<OpenedHistory>& opened()
{
    static QPointer<OpenedHistory> history;
    return history;
}

} // namespace

RunHistory& runHistory()
{
    if (!opened())
        opened() = new OpenedHistory(QCoreApplication::instance());
    return opened()->history;
}

QString takeRunHistoryNotice()
{
    runHistory();
    return std::exchange(opened()->notice, QString());
}

void closeRunHistory() { delete opened(); }

} // namespace history
