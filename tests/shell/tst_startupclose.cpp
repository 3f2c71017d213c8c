#include "tests/support/SessionGuard.h"

#include "account/Session.h"
#include "account/frmlogin.h"
#include "platform/Wait.h"
#include "shell/Program.h"

#include <QApplication>
#include <QTest>

// Closing the account dialog with its close box at start-up ends the program: nothing else is
// open then. The end cannot be undone, so this is a program of its own.
class tst_startupclose : public QObject {
    Q_OBJECT
private slots:
    void closingTheStartUpDialogEndsTheProgram();
};

void tst_startupclose::closingTheStartUpDialogEndsTheProgram()
{
    testsupport::OwnSettingsFolder settingsFolder;
    account::frmlogin& dialog = program().frmlogin();
    dialog.getaccount();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    dialog.close();

    QVERIFY(platform::waitsAbandoned());
    QVERIFY(!program().hasForm1()); // no check, no main bar
    QVERIFY(account::session().LoginState().isEmpty());
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), window->metaObject()->className());
}

QTEST_MAIN(tst_startupclose)
#include "tst_startupclose.moc"
