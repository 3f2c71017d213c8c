#pragma once

#include "historyview/HistoryWindow.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

namespace shell {

// The program's icon in the desktop's tray, a second way in beside the bar (which some Wayland
// compositors neither place nor keep on top): its menu opens the Daily To Dos and the run
// history, chooses the chores the timer's unattended run does (the setting
// Settings/DailyChores), brings the bar forward and quits; its tooltip tells how the last Daily
// To Dos run went. Made only where the desktop has a tray; elsewhere nothing changes.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // None when the desktop has no tray (no status-notifier host, no system tray).
    static std::unique_ptr<TrayIcon> createWhereAvailable();
    ~TrayIcon() override;

    const QSystemTrayIcon& icon() const { return icon_; }
    QMenu& menu() { return *menu_; }
    // The History window the menu opened, while it is open.
    historyview::HistoryWindow* historyWindow() const { return history_; }

    QAction* dailyToDos;
    QAction* runHistory;
    QList<QAction*> timerChores; // in run order, ticked for the chores the timer runs
    QAction* bringBarForward;
    QAction* quit;

    // Reads the last run from the history into the tooltip.
    void refreshTooltip();

private:
    TrayIcon();
    // Brings the menu's entries in line with the login, the bar and the setting.
    void refreshMenu();
    void showRunHistory();
    void storeTimerChores();

    QSystemTrayIcon icon_;
    std::unique_ptr<QMenu> menu_;
    QPointer<historyview::HistoryWindow> history_;
};

} // namespace shell
