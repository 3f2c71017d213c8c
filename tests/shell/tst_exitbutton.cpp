#include "tests/support/ToolTestSupport.h"

#include "account/Session.h"
#include "platform/Wait.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

// "&Exit" ends the program at once, also while an account check waits for a page that never
// comes. The end cannot be undone, so this is a program of its own.
class tst_exitbutton : public QObject {
    Q_OBJECT
private slots:
    void exitWhileCheckWaits();
};

void tst_exitbutton::exitWhileCheckWaits()
{
    testsupport::ToolFixture fixture;
    browser::setBrowserViewFactory([](QWidget* parent) {
        auto* view = new testsupport::ScriptedView(parent);
        view->hold(testsupport::page(QStringLiteral("/loginpage.phtml")));
        return view;
    });
    shell::Form1& bar = program().Form1();
    bar.start();
    QTest::mouseClick(bar.Label5, Qt::LeftButton);
    QTest::mouseClick(bar.Label2, Qt::LeftButton);
    bool exitClicked = false;
    QTimer::singleShot(0, this, [&] {
        // The check is waiting now.
        QCOMPARE(program().frmmsg().Label4->text(), QStringLiteral("Checking Account..."));
        QTest::mouseClick(program().frmmnu2().XpBs2, Qt::LeftButton);
        exitClicked = true;
    });

    QTest::mouseClick(program().frmmnu1().XpBs1, Qt::LeftButton); // Check Account

    QVERIFY(exitClicked);
    QVERIFY(platform::waitsAbandoned());
    QVERIFY(account::session().LoginState().isEmpty()); // the check did not go on
    QCOMPARE(program().frmmsg().Label4->text(), QStringLiteral("Checking Account..."));
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), window->metaObject()->className());
}

QTEST_MAIN(tst_exitbutton)
#include "tst_exitbutton.moc"
