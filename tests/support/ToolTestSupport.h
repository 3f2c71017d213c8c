#pragma once

// Helpers of the tests that run the tools (and the windows that start and end them) on scripted
// views: the scripted game site's pages, the fixture that gives every window a scripted view, the
// ways a page fails, and the pauses that follow on a clock the test moves.

#include "tests/support/ScriptedView.h"

#include "browser/BrowserViewFactory.h"
#include "browser/PageTimeLimit.h"
#include "platform/Settings.h"
#include "platform/UiTimer.h"
#include "shell/Program.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(browser::LoadOutcome)

namespace testsupport {

inline const QString Base = QStringLiteral("http://game.test");

inline QString page(const QString& path) { return Base + path; }

inline const QString NotLoggedIn = QStringLiteral(
    "<html><body><p>Oops! You cannot view this page because you are not logged in, or perhaps "
    "you have not created an account yet!</p></body></html>");

// Every window of a test gets a scripted view, its settings live in a folder of the test's own
// and point the program at the scripted game site; a fresh program after every test function.
class ToolFixture {
public:
    ToolFixture()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        platform::settingsFile().setValue(platform::GameServerBaseSetting.key, Base);
        browser::setBrowserViewFactory(
            [](QWidget* parent) { return new testsupport::ScriptedView(parent); });
    }

    // Frees every window of the program before any load still under way can finish (the
    // pages a test serves may refer to its locals), then what closed windows left behind.
    static void resetProgram()
    {
        program().reset();
        QCoreApplication::sendPostedEvents();
        testsupport::viewActivity() = {};
    }

private:
    QTemporaryDir settingsDir_;
};

// The view of a window, as the test's factory made it.
inline testsupport::ScriptedView* viewOf(QWidget& window)
{
    // The platform's view is the class with the meta-object that findChild needs.
    return dynamic_cast<testsupport::ScriptedView*>(
        window.findChild<testsupport::ScriptedBrowserView*>());
}

// The ways the site fails a page, as a column "failure" of a test's table: TimedOut is a page
// the site never answers, which the page time limit ends.
inline void addFailureRows()
{
    QTest::addColumn<browser::LoadOutcome>("failure");
    QTest::newRow("unreachable") << browser::LoadOutcome::Unreachable;
    QTest::newRow("refused") << browser::LoadOutcome::Refused;
    QTest::newRow("server error") << browser::LoadOutcome::ServerError;
    QTest::newRow("unanswered") << browser::LoadOutcome::TimedOut;
}

// What a tool's status line says during a pause of seconds.
inline QString pauseText(bool siteAsks, int seconds)
{
    return (siteAsks ? QStringLiteral("The game site asks to wait, trying again in %1 s")
                     : QStringLiteral("Site not answering, trying again in %1 s"))
        .arg(seconds);
}
inline QString pauseText(int seconds) { return pauseText(false, seconds); }

// Makes every later load of address end in failure, its answers asking for retryAfter seconds
// (-1: none).
inline void failLoadsOf(testsupport::ScriptedView& view, const QString& address,
                        browser::LoadOutcome failure, int retryAfter = -1)
{
    if (failure == browser::LoadOutcome::TimedOut)
        view.setUnanswered(address);
    else
        view.setLoadOutcome(address, failure);
    if (retryAfter >= 0)
        view.setRetryAfter(address, retryAfter);
}

// Delivers the loads and the other work already queued, once; time stands still.
inline void settle() { QCoreApplication::sendPostedEvents(); }

// Lets the failing load asked for last end: at once, or when the page time limit runs out.
inline void endFailingLoad(platform::ManualClock& clock, browser::LoadOutcome failure)
{
    if (failure == browser::LoadOutcome::TimedOut)
        clock.advance(browser::pageTimeLimitSeconds() * 1000);
    settle();
}

// The loads the windows ask for while a pause after a failed load runs, and the moment it is over.
struct PauseLoads {
    QStringList during;
    QStringList atTheEnd;
};

// Lets the failing load asked for last end, then `seconds` go by: a window that keeps that
// pause asks for nothing until the last millisecond.
inline PauseLoads failAndPause(platform::ManualClock& clock, browser::LoadOutcome failure,
                               int seconds)
{
    const qsizetype asked = testsupport::viewActivity().loads.size();
    endFailingLoad(clock, failure);
    clock.advance(seconds * 1000 - 1);
    settle();
    const QStringList during = testsupport::viewActivity().loads.mid(asked);
    clock.advance(1);
    return {during, testsupport::viewActivity().loads.mid(asked + during.size())};
}

// How many loads the windows ask for while ms go by.
inline qsizetype loadsDuring(platform::ManualClock& clock, int ms)
{
    const qsizetype before = testsupport::viewActivity().loads.size();
    clock.advance(ms);
    settle();
    return testsupport::viewActivity().loads.size() - before;
}

} // namespace testsupport
