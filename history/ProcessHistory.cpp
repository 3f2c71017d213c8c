#include "history/ProcessHistory.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace history {

namespace {

// Closed while the application is ending, so that the file's connection closes while Qt's SQL
// drivers and the application they need are still there, rather than among the program's last
// static destructors or the application's children, which go only once the application has.
class OpenedHistory : public QObject {
public:
    explicit OpenedHistory(QObject* application)
        : QObject(application)
    {
        qAddPostRoutine(closeRunHistory);
        history.open(); // which logs what it has to tell
        notice = history.notice();
    }
    ~OpenedHistory() override { qRemovePostRoutine(closeRunHistory); }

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
