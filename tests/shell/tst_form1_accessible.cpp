// What assistive technology sees of the bar's menu headers: push buttons named by their
// captions, disabled while they would not react, pressed through their press action.
#include "browser/BrowserViewFactory.h"
#include "daily/frmdaily.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "tests/support/ScriptedBrowserView.h"

#include <QAccessible>
#include <QtTest>
#include <memory>

using shell::BarHeader;
using shell::Form1;

namespace {

QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

void press(QWidget* widget)
{
    accessible(widget)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class tst_form1_accessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headersArePushButtons_data();
    void headersArePushButtons();
    void enabledStateFollowsLoginAndPopup();
    void pressOpensWhatAClickOpens();

private:
    Form1& bar() { return program().Form1(); }
    BarHeader* header(int number);

    std::unique_ptr<platform::ManualClock> clock_;
};

void tst_form1_accessible::initTestCase()
{
    // The Daily To Dos window owns a browser view; no page is ever asked for here.
    browser::setBrowserViewFactory(
        [](QWidget* parent) { return new testsupport::ScriptedBrowserView(parent); });
}

void tst_form1_accessible::init() { clock_ = std::make_unique<platform::ManualClock>(); }

void tst_form1_accessible::cleanup()
{
    program().reset();
    clock_.reset();
}

BarHeader* tst_form1_accessible::header(int number)
{
    switch (number) {
    case 2: return bar().Label2;
    case 3: return bar().Label3;
    case 4: return bar().Label4;
    default: return bar().Label5;
    }
}

void tst_form1_accessible::headersArePushButtons_data()
{
    QTest::addColumn<int>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("Account") << 2 << "Account";
    QTest::newRow("Daily To Dos") << 3 << "Daily To Dos";
    QTest::newRow("Special") << 4 << "Special";
    QTest::newRow("Help") << 5 << "Help";
}

void tst_form1_accessible::headersArePushButtons()
{
    QFETCH(int, header);
    QAccessibleInterface* iface = accessible(this->header(header));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QTEST(iface->text(QAccessible::Name), "name");
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // The user label only shows text.
    QCOMPARE(accessible(bar().Label1)->role(), QAccessible::StaticText);
}

void tst_form1_accessible::enabledStateFollowsLoginAndPopup()
{
    bar().start();
    const auto disabled = [this](int number) {
        return accessible(header(number))->state().disabled;
    };

    bar().outside();
    QVERIFY(!disabled(2));
    QVERIFY(disabled(3));
    QVERIFY(disabled(4));
    QVERIFY(!disabled(5));

    bar().inside();
    for (int number : {2, 3, 4, 5})
        QVERIFY2(!disabled(number), qPrintable(QString::number(number)));

    // A popup message switches the whole bar off: no header reacts.
    program().frmmsg().showmsg(QStringLiteral("a message"));
    for (int number : {2, 3, 4, 5})
        QVERIFY2(disabled(number), qPrintable(QString::number(number)));
    program().frmmsg().hidemsg();
    QVERIFY(!disabled(2));
}

void tst_form1_accessible::pressOpensWhatAClickOpens()
{
    bar().start();
    bar().outside();
    press(bar().Label3);
    press(bar().Label4);
    QVERIFY(!program().frmdaily().isVisible());
    QVERIFY(!program().frmmnu3().isVisible());

    press(bar().Label2);
    QVERIFY(program().frmmnu1().isVisible());
    press(bar().Label5);
    QVERIFY(program().frmmnu2().isVisible());

    bar().inside();
    press(bar().Label4);
    QVERIFY(program().frmmnu3().isVisible());
    press(bar().Label3);
    QVERIFY(program().frmdaily().isVisible());
}

QTEST_MAIN(tst_form1_accessible)
#include "tst_form1_accessible.moc"
