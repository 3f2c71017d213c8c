#include "shell/WindowRunReport.h"

#include "account/Notifier.h"
#include "desktop/NotificationSetting.h"
#include "game/PageDriver.h"
#include "shell/Program.h"
#include "unattended/RunNotice.h"

#include <QGuiApplication>

namespace shell {

WindowRunReport::WindowRunReport(daily::frmdaily& window)
    : QObject(&window)
    , window_(window)
{
    delay_.setSingleShot(true);
    connect(&delay_, &platform::UiTimer::timeout, this, &WindowRunReport::showTally);
    connect(&window, &daily::frmdaily::runEnded, this, &WindowRunReport::runEnded);
}

void WindowRunReport::attachTo(daily::frmdaily& window)
{
    if (!window.findChild<WindowRunReport*>(QString(), Qt::FindDirectChildrenOnly))
        new WindowRunReport(window);
}

void showDailyToDos()
{
    daily::frmdaily& window = program().frmdaily();
    WindowRunReport::attachTo(window);
    window.show();
}

RunReports& RunReports::instance()
{
    static RunReports reports;
    return reports;
}

void WindowRunReport::runEnded(daily::frmdaily::RunEnd end, const QString& message,
                               const QString& reason)
{
    const daily::DailyRun& run = window_.lastRun();
    if (run.startedBy() != history::StartedBy::Window)
        return;
    QList<history::ChoreResult> chosen;
    for (const history::ChoreResult& result : run.results()) {
        if (result.outcome != history::ChoreOutcome::NotChosen)
            chosen.append(result);
    }
    tally_ = unattended::popupTally(chosen);
    const bool completed = end == daily::frmdaily::RunEnd::Completed
                           || end == daily::frmdaily::RunEnd::ChorePageFailed;
    // The run's end hides the popup right after this, and an early end then shows its message
    // for its time: the tally follows either.
    delay_.start(completed ? 0 : game::SiteFailureShownMs);
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        const std::optional<unattended::RunFailure> failure =
            completed ? std::nullopt
                      : std::optional(unattended::RunFailure{unattended::firstSentence(reason),
                                                             message.simplified()});
        const unattended::RunNotice notice = unattended::unattendedRunNotice(chosen, {}, failure);
        desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun, notice.summary,
                               notice.body, notice.urgency);
    }
}

void WindowRunReport::showTally()
{
    // The player started the next run meanwhile: its own messages are what matter now.
    if (window_.lastRun().isRunning())
        return;
    account::notifier().timemsg(tally_, TallyShownMs);
    emit RunReports::instance().runTold();
}

} // namespace shell
