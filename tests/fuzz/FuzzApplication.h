#pragma once

#include <QApplication>

namespace testsupport {

// Widgets need an application object. It lives until the process ends: libFuzzer leaves through
// exit(), and an application torn down among Qt's own static objects could fail on the way out.
// The fuzzers never show a window, so no display is needed.
inline void startWidgetApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pawtend-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

} // namespace testsupport
