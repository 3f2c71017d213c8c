#include "shell/WindowRunReport.h"

#include "desktop/NotificationSetting.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "unattended/RunNotice.h"

#include <QGuiApplication>

#include <algorithm>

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
    // After the run's end has hidden the popup and an early end has shown its message, which
    // the tally then waits for.
    delay_.start(0);
    emit RunReports::instance().runTold();
    // The popup has no room for why a chore was not done: the desktop is told that too, as it
    // is whenever the program is not in front.
    const bool allDone = std::ranges::all_of(chosen, [](const history::ChoreResult& result) {
        return result.outcome == history::ChoreOutcome::Done;
    });
    if (!allDone || QGuiApplication::applicationState() != Qt::ApplicationActive) {
        const bool completed = end == daily::frmdaily::RunEnd::Completed
                               || end == daily::frmdaily::RunEnd::ChorePageFailed;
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
    // Told without taking the bar away: the run is over and the player may go on at once.
    program().frmmsg().tellmsg(tally_, TallyShownMs);
}

} // namespace shell
