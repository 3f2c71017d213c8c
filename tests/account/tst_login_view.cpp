// The login on the real browser engine against the local game site.

#include "LoginTestSupport.h"
#include "account/Session.h"
#include "tests/support/LocalSiteTestCase.h"
#include "tests/support/PopupTrace.h"

#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "gamesim/GameSite.h"
#include "platform/UiTimer.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QTest>
#include <memory>

namespace {
constexpr int PageTimeoutMs = testsupport::pageLoadTimeoutMs;
} // namespace

class tst_login_view : public testsupport::LocalSiteTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void goodLogin();
    void refusedAccount_data();
    void refusedAccount();
    void passwordWithMarkupAndNonAsciiLetters();
    void secondLoginStartsOver();

private:
    void startLogin(const QString& user, const QString& password);
    bool loggedIn() const;
    shell::frmmsg& popup() { return program().frmmsg(); }

    std::unique_ptr<platform::ManualClock> clock_;
    std::unique_ptr<testsupport::PopupTrace> trace_;
};

void tst_login_view::initTestCase() { QVERIFY(startLocalSite()); }

void tst_login_view::init()
{
    clock_ = std::make_unique<platform::ManualClock>();
    trace_ = std::make_unique<testsupport::PopupTrace>();
    site_.clearRequestLog();
}

void tst_login_view::cleanup()
{
    trace_.reset();
    program().reset();
    clock_.reset();
    site_.expireSessions("demo");
    site_.expireSessions("quoted");
}

void tst_login_view::startLogin(const QString& user, const QString& password)
{
    account::session().AccountUser = user;
    account::session().AccountPassword = password;
    // As the account dialog does.
    program().frmlog2().login();
}

bool tst_login_view::loggedIn() const
{
    return !trace_->messages.isEmpty()
           && trace_->messages.last() == QStringLiteral("Login completed.")
           && !program().frmmsg().isVisible()
           && account::session().LoginState() == QStringLiteral("in");
}

void tst_login_view::goodLogin()
{
    startLogin(QStringLiteral("demo"), QStringLiteral("demo"));
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), PageTimeoutMs);
    QCOMPARE(trace_->messages.mid(trace_->messages.lastIndexOf("Logging in...")),
             (QStringList{"Logging in...", "Entering username...", "Entering password...",
                          "Login completed."}));
    QVERIFY(program().hasForm1());
    QVERIFY(!program().frmlogin().isVisible());
    QVERIFY(site_.isLoggedIn("demo"));

    // What reached the site after the last start: the two posts between the two pages.
    QStringList requests;
    bool passwordSent = false;
    for (const auto& request : site_.requestLog()) {
        if (request.target == "/favicon.ico")
            continue;
        QString line = QString::fromStdString(request.method + " " + request.target);
        if (const auto user = request.form.find("username");
            user != request.form.end() && request.form.count("password") == 0)
            line += " username=" + QString::fromStdString(user->second);
        if (request.form.count("password"))
            passwordSent = !request.form.find("password")->second.empty();
        requests.append(line);
    }
    const qsizetype lastStart = requests.lastIndexOf("GET /loginpage.phtml");
    QVERIFY2(lastStart >= 0, qPrintable(requests.join(", ")));
    QCOMPARE(requests.mid(lastStart),
             (QStringList{"GET /loginpage.phtml", "POST /hi.phtml username=demo",
                          "POST /login.phtml", "GET /petcentral.phtml"}));
    QVERIFY(passwordSent);
}

void tst_login_view::refusedAccount_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown user") << "nobody" << "demo" << "Invalid Username!";
    QTest::newRow("wrong password") << "demo" << "not it" << "Invalid Password!";
}

void tst_login_view::refusedAccount()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    startLogin(user, password);
    QTRY_VERIFY_WITH_TIMEOUT(trace_->messages.contains(message), PageTimeoutMs);

    QVERIFY(!site_.isLoggedIn(user.toStdString()));
    testsupport::verifyRefusal(*clock_, message);
}

void tst_login_view::passwordWithMarkupAndNonAsciiLetters()
{
    const QString password = QString::fromUtf8("q\"u'o<t>e&s \xC3\xBC\xC3\x9F\xE2\x82\xAC\\");
    site_.addAccount("quoted", password.toStdString());
    startLogin(QStringLiteral("quoted"), password);
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), PageTimeoutMs);
    QVERIFY(site_.isLoggedIn("quoted"));
}

void tst_login_view::secondLoginStartsOver()
{
    startLogin(QStringLiteral("demo"), QStringLiteral("demo"));
    QTRY_VERIFY_WITH_TIMEOUT(trace_->messages.contains("Entering username..."), PageTimeoutMs);
    program().frmlog2().login();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), PageTimeoutMs);

    QCOMPARE(trace_->messages.mid(trace_->messages.lastIndexOf("Logging in...")),
             (QStringList{"Logging in...", "Entering username...", "Entering password...",
                          "Login completed."}));
    // Nothing of either login comes after the end.
    QTest::qWait(500);
    QCOMPARE(trace_->messages.last(), QStringLiteral("Login completed."));
    QVERIFY(!popup().isVisible());
}

QTEST_MAIN(tst_login_view)
#include "tst_login_view.moc"
