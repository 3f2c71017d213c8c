// The account operations on the real browser engine, under a window manager: a site that keeps
// sending the login back to its first page, and a browser profile still logged in as another
// account than the one the player gives. Neither may make the program send the password again
// and again, or work on an account the player did not ask for.

#include "SiteFaultTestSupport.h"
#include "tests/account/SessionGuard.h"
#include "tests/account/TestSettings.h"
#include "tests/platform/ViewTestSupport.h"

#include "platform/WebEngineBrowserView.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace sitefaults;

namespace {

constexpr int FlowTimeoutMs = 60000;
const QString NotAccepted =
    QStringLiteral("The game site did not accept the login. Please try again later.");

// A game site in trouble as far as logging in goes: its two login pages are as usual, but it
// answers every password with the login page again (a redirect back to it). It counts the
// passwords it is sent.
class BouncingLoginSite : public QObject {
public:
    bool start()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        return server_.listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    int passwordPosts = 0;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = request.left(headerEnd).toLower();
        const qsizetype lengthAt = head.indexOf("content-length:");
        const int length =
            lengthAt < 0 ? 0
                         : head.mid(lengthAt + 15, head.indexOf("\r\n", lengthAt) - lengthAt - 15)
                               .trimmed()
                               .toInt();
        if (request.size() < headerEnd + 4 + length)
            return;
        const QByteArray path = request.split(' ').value(1);
        const QByteArray body = request.mid(headerEnd + 4, length);
        pending_.remove(socket);
        socket->write(answer(path, body));
        socket->disconnectFromHost();
    }

    QByteArray answer(const QByteArray& path, const QByteArray& body)
    {
        if (path == "/loginpage.phtml")
            return page("<form method=post action=/hi.phtml><input type=text name=username>"
                        "<input type=submit value='Log In to Neopets!'></form>");
        if (path == "/hi.phtml")
            return page("<form method=post action=/login.phtml>"
                        "<input type=password name=password>"
                        "<input type=submit value=Submit></form>");
        if (path == "/login.phtml") {
            passwordPosts += body.contains("password=") ? 1 : 0;
            return "HTTP/1.1 303 See Other\r\nLocation: /loginpage.phtml\r\n"
                   "Content-Length: 0\r\nConnection: close\r\n\r\n";
        }
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    static QByteArray page(const QByteArray& body)
    {
        const QByteArray html = "<html><body>" + body + "</body></html>";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
               + QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

} // namespace

class tst_account_safety : public viewtest::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void bouncedLoginSendsThePasswordOnce();
    void anotherAccountIsLoggedOutAtStartUp();

private:
    TestSettings settings_;
    gamesim::GameSite site_;
};

void tst_account_safety::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    viewtest::useFreshBrowserData();
    QVERIFY(site_.start());
    site_.addAccount("alice", "alice-pass");
    platform::useWebEngineViews();
}

void tst_account_safety::cleanup()
{
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.expireSessions("demo");
    site_.expireSessions("alice");
}

// The site answers the password with the login page: the login ends there, with words, having
// sent the password once.
void tst_account_safety::bouncedLoginSendsThePasswordOnce()
{
    BouncingLoginSite bouncing;
    QVERIFY(bouncing.start());
    settings_.setGameServerBase(bouncing.base());
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    const testsupport::PopupTrace trace;
    account::frmlog2& login = program().frmlog2(); // logs in by itself when it is loaded
    QSignalSpy finished(&login, &account::frmlog2::loginFinished);

    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, FlowTimeoutMs);
    QCOMPARE(finished.at(0).at(0).value<account::frmlog2::LoginEnd>(),
             account::frmlog2::LoginEnd::SiteFailed);
    QCOMPARE(popupText(), NotAccepted);
    QVERIFY2(inOrder(trace.messages, {"Logging in...", "Entering username...",
                                      "Entering password...", NotAccepted}),
             qPrintable(trace.messages.join(" | ")));
    QTest::qWait(2000); // nothing more reaches the site
    QCOMPARE(bouncing.passwordPosts, 1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(account::session().LoginState() != QLatin1String("in"));
}

// The browser profile is still logged in as another account when the player confirms the
// account dialog at start-up: that session is logged out, and the login that follows is the
// player's account. The other account is never counted as logged in.
void tst_account_safety::anotherAccountIsLoggedOutAtStartUp()
{
    settings_.setGameServerBase(QString::fromStdString(site_.baseUrl()));
    account::session().AccountUser = QStringLiteral("alice");
    account::session().AccountPassword = QStringLiteral("alice-pass");
    program().frmlog2();
    QTRY_VERIFY_WITH_TIMEOUT(site_.isLoggedIn("alice")
                                 && account::session().LoginState() == QLatin1String("in"),
                             FlowTimeoutMs);
    program().reset(); // a new start of the program: the profile keeps its session
    site_.clearRequestLog();
    const testsupport::PopupTrace trace;
    QStringList states; // each login state, with who the site had logged in at that moment
    QObject watch;
    connect(&account::session(), &account::Session::loginStateChanged, &watch,
            [&](const QString& state) {
                states.append(state + (site_.isLoggedIn("alice") ? " alice" : "")
                              + (site_.isLoggedIn("demo") ? " demo" : ""));
            });

    account::frmlogin& dialog = program().frmlogin();
    dialog.getaccount();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Text1->setText(QStringLiteral("demo"));
    dialog.Text2->setText(QStringLiteral("demo"));
    click(dialog.XpBs1); // "Ok"

    QTRY_VERIFY_WITH_TIMEOUT(account::session().LoginState() == QLatin1String("in"), FlowTimeoutMs);
    QCOMPARE(states, (QStringList{"out alice", "in demo"}));
    QCOMPARE(program().Form1().Label1->text(), QStringLiteral("User: demo"));
    QVERIFY(!site_.isLoggedIn("alice"));
    QVERIFY2(inOrder(trace.messages,
                     {"Checking Account...", "Logged in as another account; logged it out.",
                      "Logging in...", "Login completed."}),
             qPrintable(trace.messages.join(" | ")));
    QStringList asAlice;
    for (const gamesim::LoggedRequest& request : site_.requestLog()) {
        if (request.account == "alice" && request.target.find(".phtml") != std::string::npos)
            asAlice.append(QString::fromStdString(request.method + " " + request.target));
    }
    QCOMPARE(asAlice, (QStringList{"GET /loginpage.phtml", "GET /logout.phtml"}));
}

QTEST_MAIN(tst_account_safety)
#include "tst_account_safety.moc"
