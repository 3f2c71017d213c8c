#include "shell/TrayIcon.h"

#include "account/Session.h"
#include "daily/ScheduledChores.h"
#include "history/RunHistory.h"
#include "historyview/HistoryWindow.h"
#include "historyview/HistoryWords.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/TickMenu.h"
#include "shell/WindowRunReport.h"
#include "unattended/RunNotice.h"

#include <QIcon>

namespace shell {

namespace {

// How the last run went: its tally and each chore not done with why; none before the first
// run.
QString lastRunWords()
{
    history::RunHistory history;
    if (historyview::openForReading(history).state != historyview::HistoryReading::State::Open)
        return QStringLiteral("Pawtend: no Daily To Dos run recorded yet");
    const std::optional<history::DailyRunRecord> run = history.lastEndedDailyRun();
    if (!run)
        return QStringLiteral("Pawtend: no Daily To Dos run recorded yet");
    QList<history::ChoreResult> chosen;
    for (const history::ChoreRecord& chore : run->chores) {
        if (chore.result.outcome != history::ChoreOutcome::NotChosen)
            chosen.append(chore.result);
    }
    QStringList lines = {
        QStringLiteral("Last run, %1 (%2)")
            .arg(run->startedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                 historyview::startedByWords(run->startedBy)),
        QStringLiteral("Daily To Dos: ") + unattended::runTally(chosen)};
    lines.append(unattended::notDoneLines(chosen));
    QString words = lines.join(QLatin1Char('\n'));
    if (run->end && *run->end != history::DailyRunEnd::Completed)
        words += QStringLiteral("\nEnded: ") + historyview::runEndWords(run->end)
                 + (run->reason.isEmpty() ? QString() : QStringLiteral(": ") + run->reason);
    return words;
}

} // namespace

std::unique_ptr<TrayIcon> TrayIcon::createWhereAvailable()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::unique_ptr<TrayIcon>(new TrayIcon());
}

TrayIcon::TrayIcon()
    : menu_(std::make_unique<QMenu>())
{
    dailyToDos = menu_->addAction(QStringLiteral("Daily To Dos"), this, [] { showDailyToDos(); });
    runHistory = menu_->addAction(QStringLiteral("Run history"), this, &TrayIcon::showRunHistory);
    QMenu* timer = menu_->addMenu(QStringLiteral("Timer's chores"));
    // The player chooses a few chores at a time.
    keepOpenWhenTicked(*timer);
    for (int index = 0; index < daily::ChoreCount; ++index) {
        QAction* chore = timer->addAction(daily::choreTitle(static_cast<daily::Chore>(index)));
        chore->setCheckable(true);
        connect(chore, &QAction::triggered, this, &TrayIcon::storeTimerChores);
        timerChores.append(chore);
    }
    bringBarForward = menu_->addAction(QStringLiteral("Bring the bar forward"), this, [] {
        shell::Form1& bar = program().Form1();
        bar.raise();
        bar.activateWindow();
    });
    menu_->addSeparator();
    quit = menu_->addAction(QStringLiteral("Quit"), this, [] { program().exit(); });
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::refreshMenu);
    connect(&account::session(), &account::Session::loginStateChanged, this,
            &TrayIcon::refreshMenu);
    connect(&RunReports::instance(), &RunReports::runTold, this, &TrayIcon::refreshTooltip);

    icon_.setIcon(QIcon(QStringLiteral(":/pictures/pawtend.png")));
    icon_.setContextMenu(menu_.get());
    // Runs of other processes (the timer's) end unseen: the tooltip catches up when the
    // player reaches for the icon.
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::refreshTooltip);
    refreshMenu();
    refreshTooltip();
    icon_.show();
}

TrayIcon::~TrayIcon() { delete history_.data(); }

void TrayIcon::refreshMenu()
{
    // As the bar greys its Daily To Dos header while the account is logged out.
    dailyToDos->setEnabled(account::session().LoginState() == QLatin1String("in"));
    bringBarForward->setEnabled(program().hasForm1() && program().Form1().isVisible());
    const QList<daily::Chore> chosen = daily::scheduledChores();
    for (int index = 0; index < timerChores.size(); ++index)
        timerChores.at(index)->setChecked(chosen.contains(static_cast<daily::Chore>(index)));
}

void TrayIcon::refreshTooltip() { icon_.setToolTip(lastRunWords()); }

void TrayIcon::showRunHistory()
{
    if (!history_) {
        history_ = new historyview::HistoryWindow();
        history_->setAttribute(Qt::WA_DeleteOnClose);
    }
    history_->load();
    history_->show();
    history_->raise();
    history_->activateWindow();
}

void TrayIcon::storeTimerChores()
{
    QList<daily::Chore> chosen;
    for (int index = 0; index < timerChores.size(); ++index) {
        if (timerChores.at(index)->isChecked())
            chosen.append(static_cast<daily::Chore>(index));
    }
    daily::setScheduledChores(chosen);
}

} // namespace shell
