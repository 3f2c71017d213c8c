// What assistive technology sees of the button: a push button named by its caption, disabled
// while it would not react, pressed through its press action.
#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

using xpbutton::XpBs;

namespace {

QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QAccessibleActionInterface* actions(QWidget* widget)
{
    return accessible(widget)->actionInterface();
}

} // namespace

class tst_XpBsAccessible : public QObject {
    Q_OBJECT

private slots:
    void namedByCaption_data();
    void namedByCaption();
    void programButtons_data();
    void programButtons();
    void disabledState();
    void pressAction_data();
    void pressAction();
    void nameFollowsTheCaption();
    void defaultButton();
};

void tst_XpBsAccessible::namedByCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("marker inside") << "Check &Account" << "Check Account";
    QTest::newRow("marker first") << "&Exit" << "Exit";
    QTest::newRow("no marker") << "Start Now!" << "Start Now!";
    QTest::newRow("doubled marker is a literal &") << "R&&D" << "R&D";
    QTest::newRow("doubled marker, then a marked letter") << "&&Sa&ve" << "&Save";
    QTest::newRow("marker last") << "Save &" << "Save ";
    QTest::newRow("empty") << "" << "";
}

void tst_XpBsAccessible::namedByCaption()
{
    QFETCH(QString, caption);
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    button.setCaption(caption);

    QAccessibleInterface* iface = accessible(&button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QTEST(iface->text(QAccessible::Name), "name");
}

void tst_XpBsAccessible::programButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Check Account")
        << "frmmnu1" << "XpBs1" << "Check Account" << QStringList{"Alt+A"};
    QTest::newRow("Login") << "frmmnu1" << "XpBs2" << "Login" << QStringList{"Alt+I"};
    QTest::newRow("Logout") << "frmmnu1" << "XpBs3" << "Logout" << QStringList{"Alt+O"};
    QTest::newRow("About") << "frmmnu2" << "XpBs1" << "About" << QStringList{"Alt+B"};
    QTest::newRow("Exit") << "frmmnu2" << "XpBs2" << "Exit" << QStringList{"Alt+E"};
    QTest::newRow("Donation Grabber")
        << "frmmnu3" << "XpBs1" << "Donation Grabber" << QStringList{"Alt+D"};
    QTest::newRow("Cheap Search") << "frmmnu3" << "XpBs2" << "Cheap Search" << QStringList{"Alt+C"};
    QTest::newRow("Start Now!") << "frmdaily" << "XpBs1" << "Start Now!" << QStringList();
    QTest::newRow("account dialog") << "frmlogin" << "XpBs1" << "Login" << QStringList();
    QTest::newRow("cheap search Start") << "frmcheap" << "command1" << "Start" << QStringList();
}

void tst_XpBsAccessible::programButtons()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QWidget host;
    XpBs* loaded = xpbutton::loadButton(&host, window, button);

    QAccessibleInterface* iface = accessible(loaded);
    QCOMPARE(iface->role(), QAccessible::Button);
    QTEST(iface->text(QAccessible::Name), "name");
    QVERIFY(!iface->state().disabled);
    QVERIFY(iface->state().focusable);
    QTEST(iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
          "keys");
}

void tst_XpBsAccessible::disabledState()
{
    QWidget host;
    XpBs* button = new XpBs(&host, QStringLiteral("XpBs1"));
    QAccessibleInterface* iface = accessible(button);
    QVERIFY(!iface->state().disabled);

    button->setEnabled(false);
    QVERIFY(iface->state().disabled);

    button->setEnabled(true);
    QVERIFY(!iface->state().disabled);
    // A switched-off window switches off its buttons too.
    host.setEnabled(false);
    QVERIFY(iface->state().disabled);
    host.setEnabled(true);
    QVERIFY(!iface->state().disabled);
}

void tst_XpBsAccessible::pressAction_data()
{
    QTest::addColumn<bool>("buttonEnabled");
    QTest::addColumn<bool>("windowEnabled");
    QTest::addColumn<int>("clicks");
    QTest::newRow("enabled") << true << true << 1;
    QTest::newRow("switched off") << false << true << 0;
    QTest::newRow("in a switched-off window") << true << false << 0;
}

void tst_XpBsAccessible::pressAction()
{
    QFETCH(bool, buttonEnabled);
    QFETCH(bool, windowEnabled);
    QWidget host;
    XpBs* button = new XpBs(&host, QStringLiteral("XpBs1"));
    button->setCaption(QStringLiteral("Log&in"));
    button->setEnabled(buttonEnabled);
    host.setEnabled(windowEnabled);
    QSignalSpy clicks(button, &XpBs::Click);

    QAccessibleActionInterface* action = actions(button);
    QCOMPARE(action->actionNames().value(0), QAccessibleActionInterface::pressAction());
    action->doAction(QAccessibleActionInterface::pressAction());

    QTEST(int(clicks.count()), "clicks");
}

void tst_XpBsAccessible::nameFollowsTheCaption()
{
    // The account dialog's button reads "Ok" at start-up and "Login" afterwards.
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    button.setCaption(QStringLiteral("Ok"));
    QAccessibleInterface* iface = accessible(&button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Ok"));

    button.setCaption(QStringLiteral("&Login"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Login"));
}

void tst_XpBsAccessible::defaultButton()
{
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    QVERIFY(!accessible(&button)->state().defaultButton);
    button.setDefault(true);
    QVERIFY(accessible(&button)->state().defaultButton);
}

QTEST_MAIN(tst_XpBsAccessible)
#include "tst_XpBsAccessible.moc"
