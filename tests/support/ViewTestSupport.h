#pragma once

// Helpers for tests that drive real browser views: wait for page-load events the way the
// automation windows do, with a time limit so that a load that never ends fails the test
// instead of hanging it.

#include "browser/BrowserView.h"
#include "browser/EngineCommandLine.h"
#include "browser/ViewPainting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QUrl>
#include <functional>

namespace testsupport {

constexpr int pageLoadTimeoutMs = 30000;

// Points the per-user folders (and so the shared browser profile's cookie store) at a
// throw-away test location and empties it, so no run sees the cookies of an earlier one.
// Call before the first view is created.
inline void useFreshBrowserData()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

// Base of the test classes that create views. QTEST_MAIN calls initMain before it creates the
// application: the views paint as they do in the program.
class ViewTestCase : public QObject {
public:
    static void initMain() { browser::paintViewsInSoftware(); }
};

// The engine's switches as the program gives them for the local game site (127.0.0.1, its
// pictures at localhost), for tests of what they close. QTEST_MAIN's engine reads only the
// session's QTWEBENGINE_CHROMIUM_FLAGS, which cannot carry every switch (see EngineCommandLine).
inline QByteArrayList programSwitchesForLocalSite()
{
    QByteArrayList switches = browser::programEngineSwitches();
    switches.append(browser::onlyReachableNamesSwitch(browser::SiteHosts(
        QUrl(QStringLiteral("http://127.0.0.1")), {QStringLiteral("localhost")})));
    return switches;
}

// QTEST_MAIN for a test whose engine starts with programSwitchesForLocalSite.
#define PAWTEND_PROGRAM_ENGINE_TEST_MAIN(TestObject)                                               \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TestObject::initMain();                                                                    \
        browser::EngineCommandLine engine(1, argv, testsupport::programSwitchesForLocalSite());    \
        QApplication app(engine.argc(), engine.argv());                                            \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Records the page-load events of a view from its construction on.
class PageLoadWatch {
public:
    explicit PageLoadWatch(browser::BrowserView& view)
        : spy_(&view, &browser::BrowserView::DocumentComplete)
    {
    }

    // Sleeps until a page-load event has arrived since construction; false on time-out.
    bool wait(int timeoutMs = pageLoadTimeoutMs) { return !spy_.isEmpty() || spy_.wait(timeoutMs); }
    int count() const { return int(spy_.size()); }
    bool topLevel(int event = 0) const { return spy_.at(event).at(0).toBool(); }
    QString address(int event = 0) const { return spy_.at(event).at(1).toString(); }

private:
    QSignalSpy spy_;
};

// Loads address and returns once the view has raised its page-load event; false on time-out.
inline bool navigateAndWait(browser::BrowserView& view, const QString& address,
                            int timeoutMs = pageLoadTimeoutMs)
{
    PageLoadWatch watch(view);
    view.Navigate(address);
    return watch.wait(timeoutMs);
}

// The index of the first element of the view's page that matches, or -1.
inline int findElement(const browser::BrowserView& view,
                       const std::function<bool(const browser::DomElement&)>& matches)
{
    int count = 0;
    if (!view.elementCount(&count).ok())
        return -1;
    for (int i = 0; i < count; ++i) {
        if (const auto element = view.Item(i); element && matches(*element))
            return i;
    }
    return -1;
}

// The index of the first input element named name, or -1.
inline int findInput(const browser::BrowserView& view, const QString& name)
{
    return findElement(view, [&](const browser::DomElement& element) {
        return element.tagName == QLatin1String("INPUT") && element.name == name;
    });
}

// The index of the first submit button, or -1.
inline int findSubmitButton(const browser::BrowserView& view)
{
    return findElement(view, [](const browser::DomElement& element) {
        return element.tagName == QLatin1String("INPUT") && element.type == QLatin1String("submit");
    });
}

} // namespace testsupport
