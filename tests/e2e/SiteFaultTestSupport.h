#pragma once

// Helpers of the end-to-end tests in which the game site misbehaves: start each flow the way the
// player does, from the main bar and its menus; run checks from inside a flow's wait for a page;
// show that the rest of the program still answers; and read back what the program stores.

#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/PopupTrace.h"

#include "account/AccountSettings.h"
#include "account/Session.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "daily/frmdaily.h"
#include "gamesim/GameSite.h"
#include "platform/Settings.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "tools/frmcheap.h"
#include "xpbutton/XpBs.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace testsupport {

// The flows that work on the game's pages, as the player starts them.
enum class Flow { Login, AccountCheck, Logout, DailyRun, CheapSearch, Grabber };

// Runs `action` once, from whichever event loop is pumping at the time, as soon as `ready` holds.
// Flows wait for their pages in event loops nested inside the click that started them (Check
// Account returns only once its page is in), so checks that must happen while a flow waits
// cannot come after the click: they run from here, inside the wait.
class WhenReady : public QObject {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> action)
        : ready_(std::move(ready))
        , action_(std::move(action))
    {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!ready_())
                return;
            timer_.stop();
            action_();
            done_ = true;
        });
        timer_.start();
    }
    bool done() const { return done_; }

private:
    std::function<bool()> ready_;
    std::function<void()> action_;
    QTimer timer_;
    bool done_ = false;
};

// Everything the program keeps in the per-user settings and the secret store. The password is
// kept as a digest only, so that a failing comparison never prints it.
struct StoredSettings {
    QStringList settings; // "key=value" for every key of the settings file
    QString username;
    QString passwordDigest;
    QString remember;

    static StoredSettings read()
    {
        StoredSettings stored;
        const QSettings file = platform::settingsFile();
        for (const QString& key : file.allKeys())
            stored.settings.append(key + QLatin1Char('=') + file.value(key).toString());
        const account::RememberedAccount account = account::AccountSettings().load();
        stored.username = account.username;
        stored.passwordDigest = QString::fromLatin1(
            QCryptographicHash::hash(account.password.toUtf8(), QCryptographicHash::Sha256)
                .toHex());
        stored.remember =
            account.remember ? QString::number(*account.remember) : QStringLiteral("none");
        return stored;
    }
};

inline void verifyUnchanged(const StoredSettings& before)
{
    const StoredSettings now = StoredSettings::read();
    QCOMPARE(now.settings, before.settings);
    QCOMPARE(now.username, before.username);
    QVERIFY2(now.passwordDigest == before.passwordDigest, "the remembered password changed");
    QCOMPARE(now.remember, before.remember);
}

// An address on this machine where nothing listens: connections to it are refused.
inline QString refusingBase()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

inline void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The popup's words for a login whose form would have sent the password elsewhere.
inline const QString PasswordElsewhere =
    QStringLiteral("The login page would send your password elsewhere; Pawtend did not log in.");

// Logs in as the local site's demo account through the program's own login; how it ended, none
// when it did not end within timeoutMs.
inline std::optional<account::frmlog2::LoginEnd> loginAsDemo(int timeoutMs)
{
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    account::frmlog2& login = program().frmlog2();
    QSignalSpy finished(&login, &account::frmlog2::loginFinished);
    login.login();
    if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }, timeoutMs))
        return std::nullopt;
    return finished.at(0).at(0).value<account::frmlog2::LoginEnd>();
}

inline QString popupText()
{
    const shell::frmmsg& popup = program().frmmsg();
    if (!popup.isVisible())
        return {};
    return popup.Label4->text().isEmpty() ? popup.Label1->text() : popup.Label4->text();
}

// Whether `expected` appear in `messages` in this order (others may come between).
inline bool inOrder(const QStringList& messages, const QStringList& expected)
{
    qsizetype next = 0;
    for (const QString& message : messages) {
        if (next < expected.size() && message == expected.at(next))
            ++next;
    }
    return next == expected.size();
}

// The player's way into the rest of the program still works: the popup's Close takes a message
// away and gives the bar back, the bar's menus open, and About shows in the popup and closes.
inline void verifyProgramAnswers(const testsupport::PopupTrace& trace)
{
    shell::frmmsg& popup = program().frmmsg();
    shell::Form1& bar = program().Form1();
    if (popup.isVisible()) {
        click(popup.Label2);
        QVERIFY(!popup.isVisible());
    }
    QVERIFY(bar.isEnabled());

    click(bar.Label5); // "&Help"
    shell::frmmnu2& help = program().frmmnu2();
    QVERIFY(help.isVisible());
    click(help.XpBs1); // "A&bout"
    QCOMPARE(trace.messages.last(), shell::frmmnu2::aboutText());
    if (popup.isVisible()) { // unless a countdown of an earlier message took it away already
        QVERIFY(!bar.isEnabled());
        click(popup.Label2);
        QVERIFY(!popup.isVisible());
    }
    QVERIFY(bar.isEnabled());

    click(bar.Label2); // "Ac&count"
    QVERIFY(program().frmmnu1().isVisible());
    help.hide();
    program().frmmnu1().hide();
}

// Starts a flow from the bar as the player would. The clicks of the account check, the logout
// and the Daily To Dos' Start return only once their first page is in.
class FlowStarter {
public:
    void start(Flow flow)
    {
        shell::Form1& bar = program().Form1();
        switch (flow) {
        case Flow::Login: {
            click(bar.Label2);
            click(program().frmmnu1().XpBs2); // "Log&in": the account dialog
            account::frmlogin& dialog = program().frmlogin();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            click(dialog.XpBs1); // "Login", with the remembered account
            break;
        }
        case Flow::AccountCheck:
        case Flow::Logout: {
            click(bar.Label2);
            shell::frmmnu1& menu = program().frmmnu1();
            checking_ = true;
            click(flow == Flow::Logout ? menu.XpBs3 : menu.XpBs1); // "Log&out", "Check &Account"
            checking_ = false;
            break;
        }
        case Flow::DailyRun: {
            click(bar.Label3);
            daily::frmdaily& window = program().frmdaily();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            dailyLeft_ = window.x();
            click(window.XpBs1); // "Start Now!"
            break;
        }
        case Flow::CheapSearch: {
            click(bar.Label4);
            click(program().frmmnu3().XpBs2); // "&Cheap Search"
            tools::frmcheap& window = program().frmcheap();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.findChild<QLineEdit*>(QStringLiteral("Text1"))
                ->setText(QStringLiteral("Green Apple"));
            window.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("120"));
            click(window.findChild<xpbutton::XpBs*>(QStringLiteral("command1")));
            break;
        }
        case Flow::Grabber:
            click(bar.Label4);
            click(program().frmmnu3().XpBs1); // "&Donation Grabber"
            break;
        }
    }

    // Whether the click of the account check or of the logout is still waiting for its page.
    bool checking() const { return checking_; }
    // Whether the Daily To Dos window stands where it stood before its run.
    bool dailyWindowBack() const { return program().frmdaily().x() == dailyLeft_; }

private:
    bool checking_ = false;
    int dailyLeft_ = 0;
};

} // namespace testsupport
