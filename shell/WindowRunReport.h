#pragma once

#include "daily/frmdaily.h"
#include "platform/UiTimer.h"

#include <QObject>
#include <QString>

namespace shell {

// Tells whoever shows the last run (the tray icon's tooltip) that a run from a window was told.
class RunReports : public QObject {
    Q_OBJECT
public:
    static RunReports& instance();

signals:
    void runTold();
};

// What the player learns at the end of a run from the Daily To Dos window: the run's tally in
// the popup ("Daily To Dos: 7 done, 1,271 NP", what was not done on a second line), once any
// message of an early end has had its time, told without taking the bar away; and, when a
// chore was not done or the program is not in front, the same desktop notification an
// unattended run ends with, which says why. Runs the window makes for an unattended run are
// that run's to tell.
class WindowRunReport : public QObject {
    Q_OBJECT
public:
    // How long the tally stays in the popup.
    static constexpr int TallyShownMs = 5000;

    // Reports the runs of window from now on, for as long as it lives; once per window.
    static void attachTo(daily::frmdaily& window);

private:
    explicit WindowRunReport(daily::frmdaily& window);
    void runEnded(daily::frmdaily::RunEnd end, const QString& message, const QString& reason);
    void showTally();

    daily::frmdaily& window_;
    platform::UiTimer delay_;
    QString tally_;
};

// Shows the Daily To Dos window (or brings it to the front), its runs reported.
void showDailyToDos();

} // namespace shell
