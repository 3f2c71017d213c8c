// The bar closed through the window manager (Alt+F4) ends the program as Exit does, rather than
// leaving it running with no window. The end cannot be undone, so this is a program of its own.

#include "XDesktop.h"

#include "platform/Wait.h"
#include "shell/Form1.h"
#include "shell/Program.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class tst_desktop_close : public QObject {
    Q_OBJECT
private slots:
    void closingTheBarEndsTheProgram();
};

void tst_desktop_close::closingTheBarEndsTheProgram()
{
    testsupport::XDesktop desktop;
    if (!desktop.windowManagerRunning())
        QSKIP("needs a window manager on the display: run under scripts/test-session");
    // As in the program: only Exit ends it, not the last window going.
    QApplication::setQuitOnLastWindowClosed(false);
    shell::Form1& bar = program().Form1();
    bar.start();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(desktop.isMapped(bar));

    constexpr int NotEnded = 2;
    bool pressed = false;
    QTimer::singleShot(0, this, [&] {
        pressed = testsupport::XDesktop::activateAndPress(bar, QStringLiteral("alt+F4"));
    });
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(NotEnded); });
    const int status = QCoreApplication::exec(); // the program's own event loop

    QVERIFY(pressed);
    QCOMPARE(status, 0);
    QVERIFY(platform::waitsAbandoned());
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), window->metaObject()->className());
}

QTEST_MAIN(tst_desktop_close)
#include "tst_desktop_close.moc"
