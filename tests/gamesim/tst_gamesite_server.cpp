// The local game site as a server: faults, the request log, refusals of bad requests,
// accounts files, starting and stopping, and the pawtend-gamesim program.

#include "SiteBrowser.h"
#include "gamesim/GameSite.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>

#include <arpa/inet.h>
#include <csignal>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using gamesim::Fault;
using gamesim::GameSite;
using gamesim::LoggedRequest;
using testsupport::kNotLoggedIn;
using testsupport::Page;
using testsupport::SiteBrowser;

Q_DECLARE_METATYPE(Fault::Kind)
Q_DECLARE_METATYPE(Fault)

namespace {

std::string str(const QByteArray& bytes) { return bytes.toStdString(); }

// A connection that speaks whatever bytes a test sends, or nothing at all.
class RawConnection {
public:
    explicit RawConnection(int port)
        : sock_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(sock_); }

    bool connected() const { return connected_; }
    void send(std::string_view bytes)
    {
        QCOMPARE(::send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Everything the site writes until it closes the connection.
    std::string readAll()
    {
        std::string received;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(sock_, buffer, sizeof buffer, 0)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
        return received;
    }

private:
    int sock_;
    bool connected_ = false;
};

QString writeAccountsFile(QTemporaryFile& file, const QByteArray& lines)
{
    if (!file.open())
        return {};
    file.write(lines);
    file.close();
    return file.fileName();
}

} // namespace

class tst_gamesite_server : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void faultsChangeTheAnswer_data();
    void faultsChangeTheAnswer();
    void framesLoadTheNormalPage();
    void framesOfARedirectLoadItsTarget();
    void heldRequestAnswersOnceReleased_data();
    void heldRequestAnswersOnceReleased();
    void stopReturnsWithHeldAndIdleConnections();
    void pushBackAnswers_data();
    void pushBackAnswers();
    void redirectSendsElsewhereUnheard_data();
    void redirectSendsElsewhereUnheard();
    void faultForEveryPathSparesOwnFaults();
    void movedSessionsBelongToTheOtherAccount();
    void pagesShowPicturesAfterFormsAndLinks_data();
    void pagesShowPicturesAfterFormsAndLinks();
    void pictureDelaysHoldPicturesOnly();

    void requestLogRecordsWhatArrived();
    void requestLogTakesConcurrentRequests();

    void badRequestsGetAPage_data();
    void badRequestsGetAPage();
    void garbageOnTheWireGetsARefusal();
    void multipartFormsAreRead();

    void accountsFileAddsAccounts();
    void accountsFileProblemsAreReported_data();
    void accountsFileProblemsAreReported();
    void addAccountSetsPassword();
    void startAndStop();

    void programServesUntilSignalled_data();
    void programServesUntilSignalled();
    void programServesFaults();
    void programServesOtherHostsContent();
    void programRefusesBadArguments_data();
    void programRefusesBadArguments();

private:
    std::size_t requestsTo(const std::string& target) const;

    std::unique_ptr<GameSite> site_;
    std::unique_ptr<SiteBrowser> browser_;
};

void tst_gamesite_server::init()
{
    site_ = std::make_unique<GameSite>();
    QVERIFY(site_->start(0));
    browser_ = std::make_unique<SiteBrowser>(site_->port());
}

void tst_gamesite_server::cleanup()
{
    browser_.reset();
    site_.reset();
}

std::size_t tst_gamesite_server::requestsTo(const std::string& target) const
{
    const auto log = site_->requestLog();
    return std::count_if(log.begin(), log.end(),
                         [&](const LoggedRequest& request) { return request.target == target; });
}

void tst_gamesite_server::faultsChangeTheAnswer_data()
{
    QTest::addColumn<Fault::Kind>("kind");
    QTest::addColumn<int>("status"); // 0: no answer
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("delay") << Fault::Kind::Delay << 200 << QByteArray("Current balance");
    QTest::newRow("server error") << Fault::Kind::Http500 << 500
                                  << QByteArray("Internal Server Error");
    QTest::newRow("connection reset") << Fault::Kind::ConnectionReset << 0 << QByteArray();
    QTest::newRow("logged out") << Fault::Kind::LoggedOut << 200 << QByteArray(kNotLoggedIn.data());
}

void tst_gamesite_server::faultsChangeTheAnswer()
{
    QFETCH(Fault::Kind, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    const int delayMs = 300;
    browser_->logIn("demo", "demo");
    site_->setFault("/bank.phtml", {kind, delayMs});

    QElapsedTimer timer;
    timer.start();
    const Page page =
        browser_->get("/bank.phtml?from=test"); // a fault holds for the path whatever the query
    QCOMPARE(page.status, status);
    QVERIFY(page.has(str(text)));
    if (kind == Fault::Kind::Delay)
        QVERIFY(timer.elapsed() >= delayMs);

    QCOMPARE(browser_->get("/petcentral.phtml").status, 200); // other paths answer as always
    site_->clearFault("/bank.phtml");
    QVERIFY(browser_->get("/bank.phtml").has("Current balance"));
}

void tst_gamesite_server::framesLoadTheNormalPage()
{
    site_->setFault("/loginpage.phtml", {Fault::Kind::Frames});
    const Page frameset = browser_->get("/loginpage.phtml");
    QCOMPARE(frameset.status, 200);
    QVERIFY(frameset.has("<frameset"));
    QVERIFY(!frameset.has("name=\"username\""));

    const QRegularExpression frameSource(R"re(<frame name="\w+" src="([^"]+)">)re");
    int frames = 0;
    for (const auto& match : frameSource.globalMatch(QString::fromStdString(frameset.body))) {
        const std::string source = match.captured(1).toStdString();
        QVERIFY(source.starts_with("/loginpage.phtml?"));
        const Page frame = browser_->get(source);
        QVERIFY(frame.has("name=\"username\""));
        QVERIFY(!frame.has("<frameset"));
        ++frames;
    }
    QCOMPARE(frames, 2);

    // A posted form is acted on once; its frames show the answer to that one post.
    browser_->logIn("demo", "demo");
    site_->setFault("/desert/shrine.phtml", {Fault::Kind::Frames});
    const Page visited = browser_->post("/desert/shrine.phtml", httplib::Params{});
    const auto match = frameSource.match(QString::fromStdString(visited.body));
    QVERIFY(match.hasMatch());
    QVERIFY(!browser_->get(match.captured(1).toStdString()).has("Maybe you should wait"));

    site_->clearFaults();
    QVERIFY(browser_->post("/desert/shrine.phtml", httplib::Params{}).has("Maybe you should wait"));
}

void tst_gamesite_server::framesOfARedirectLoadItsTarget()
{
    site_->setFault("/login.phtml", {Fault::Kind::Frames});
    const Page frameset = browser_->logIn("demo", "demo");
    QCOMPARE(frameset.status, 200);
    QVERIFY(frameset.has("src=\"/petcentral.phtml\""));
    QVERIFY(site_->isLoggedIn("demo"));
    QVERIFY(!browser_->get("/petcentral.phtml").has(kNotLoggedIn));
}

void tst_gamesite_server::heldRequestAnswersOnceReleased_data()
{
    QTest::addColumn<bool>("replaceWithServerError"); // otherwise the fault is cleared
    QTest::addColumn<int>("status");
    QTest::newRow("cleared") << false << 200;
    QTest::newRow("replaced") << true << 500;
}

void tst_gamesite_server::heldRequestAnswersOnceReleased()
{
    QFETCH(bool, replaceWithServerError);
    QFETCH(int, status);
    site_->setFault("/objects.phtml", {Fault::Kind::NeverAnswer});

    browser_->setReadTimeoutMs(200);
    QCOMPARE(browser_->get("/objects.phtml").status, 0);

    const int port = site_->port();
    auto held =
        std::async(std::launch::async, [port] { return SiteBrowser(port).get("/objects.phtml"); });
    QTRY_COMPARE(requestsTo("/objects.phtml"), std::size_t(2));
    if (replaceWithServerError)
        site_->setFault("/objects.phtml", {Fault::Kind::Http500});
    else
        site_->clearFaults();
    QCOMPARE(held.get().status, status);
}

void tst_gamesite_server::stopReturnsWithHeldAndIdleConnections()
{
    site_->setFault("/objects.phtml", {Fault::Kind::NeverAnswer});
    const int port = site_->port();
    std::vector<std::future<Page>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::async(std::launch::async,
                                  [port] { return SiteBrowser(port).get("/objects.phtml"); }));
    QTRY_COMPARE(requestsTo("/objects.phtml"), std::size_t(3));
    RawConnection idle(port); // says nothing, so its worker waits to read
    QVERIFY(idle.connected());

    site_->stop();
    QCOMPARE(site_->port(), 0);
    for (auto& request : held)
        QCOMPARE(request.get().status, 0);
    QCOMPARE(idle.readAll(), std::string());
}

void tst_gamesite_server::pushBackAnswers_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("retryAfter");   // empty: no Retry-After
    QTest::addColumn<QByteArray>("cacheControl"); // empty: no Cache-Control
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("actedOn"); // whether the posted form still did its chore
    using K = Fault::Kind;
    QTest::newRow("forbidden") << Fault{K::Forbidden, 0, 30} << 403 << QByteArray() << QByteArray()
                               << QByteArray("Forbidden") << false;
    QTest::newRow("forbidden, no store")
        << Fault{K::Forbidden, 0, 0, {}, true} << 403 << QByteArray() << QByteArray("no-store")
        << QByteArray("Forbidden") << false;
    QTest::newRow("too many, wait") << Fault{K::TooManyRequests, 0, 30} << 429 << QByteArray("30")
                                    << QByteArray() << QByteArray("Too Many Requests") << false;
    QTest::newRow("too many, no wait") << Fault{K::TooManyRequests} << 429 << QByteArray()
                                       << QByteArray() << QByteArray("Too Many Requests") << false;
    QTest::newRow("too many, no store")
        << Fault{K::TooManyRequests, 0, 5, {}, true} << 429 << QByteArray("5")
        << QByteArray("no-store") << QByteArray("Too Many Requests") << false;
    QTest::newRow("unavailable, wait")
        << Fault{K::Unavailable, 0, 120} << 503 << QByteArray("120") << QByteArray()
        << QByteArray("Service Unavailable") << false;
    QTest::newRow("maintenance") << Fault{K::Maintenance} << 200 << QByteArray()
                                 << QByteArray("no-store")
                                 << QByteArray("The game is down for maintenance") << false;
    QTest::newRow("redirect loop")
        << Fault{K::RedirectLoop} << 200 << QByteArray() << QByteArray("no-store")
        << QByteArray("location.replace(location.href)") << false;
    QTest::newRow("never yields") << Fault{K::NeverYields} << 200 << QByteArray()
                                  << QByteArray("no-store") << QByteArray("for (;;) {}") << true;
}

// Refusals and the odd pages a site shows instead: what they send, and that the form posted
// into them does nothing (except under a page that only hangs its renderer afterwards).
void tst_gamesite_server::pushBackAnswers()
{
    QFETCH(Fault, fault);
    QFETCH(int, status);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QByteArray, cacheControl);
    QFETCH(QByteArray, text);
    QFETCH(bool, actedOn);
    browser_->logIn("demo", "demo");
    const std::int64_t balance = site_->bankBalance("demo");
    site_->setFault("/bank.phtml", fault);

    const Page page = browser_->post("/bank.phtml", {{"type", "interest"}});
    QCOMPARE(page.status, status);
    QCOMPARE(page.header("Retry-After"), str(retryAfter));
    QCOMPARE(page.header("Cache-Control"), str(cacheControl));
    QVERIFY(page.has(str(text)));
    QCOMPARE(page.has("You collected"), actedOn);
    QCOMPARE(site_->bankBalance("demo") > balance, actedOn);
    if (fault.kind == Fault::Kind::Maintenance)
        QVERIFY(!page.has("<form"));
    if (fault.kind == Fault::Kind::NeverYields) // the page is whole before its script runs
        QVERIFY(page.body.find("Current balance") < page.body.find(str(text)));
    QCOMPARE(requestsTo("/bank.phtml"), std::size_t(1));
}

void tst_gamesite_server::redirectSendsElsewhereUnheard_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("back to the login page")
        << QByteArray("/loginpage.phtml") << QByteArray("/loginpage.phtml");
    QTest::newRow("another site") << QByteArray("http://127.0.0.1:9/closed")
                                  << QByteArray("http://127.0.0.1:9/closed");
    QTest::newRow("no target") << QByteArray() << QByteArray("/");
}

// A login bounced after the password: the post arrived, yet nobody is logged in.
void tst_gamesite_server::redirectSendsElsewhereUnheard()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, location);
    site_->setFault("/login.phtml", {Fault::Kind::Redirect, 0, 0, str(target)});

    const Page bounced = browser_->logIn("demo", "demo");
    QCOMPARE(bounced.status, 303);
    QCOMPARE(bounced.location, str(location));
    QVERIFY(!site_->isLoggedIn("demo"));
    QVERIFY(browser_->session.empty());
    const LoggedRequest password = site_->requestLog().back();
    QCOMPARE(password.target, std::string("/login.phtml"));
    QCOMPARE(password.form.count("password"), std::size_t(1));
}

void tst_gamesite_server::faultForEveryPathSparesOwnFaults()
{
    site_->setFault("*", {Fault::Kind::Unavailable, 0, 60});
    site_->setFault("/loginpage.phtml", {Fault::Kind::Delay}); // answers as usual, at once

    QCOMPARE(browser_->get("/objects.phtml?x=1").status, 503);
    QCOMPARE(browser_->get("/nowhere.phtml").status, 503);
    QCOMPARE(browser_->get("/images/banner.gif").status, 503);
    QCOMPARE(browser_->get("/loginpage.phtml").status, 200);
    QCOMPARE(site_->fullRequestLog().size(), std::size_t(4));

    site_->clearFault("*");
    QCOMPARE(browser_->get("/objects.phtml").status, 200);
}

void tst_gamesite_server::movedSessionsBelongToTheOtherAccount()
{
    site_->addAccount("alice", "pw");
    browser_->logIn("demo", "demo");
    SiteBrowser bystander(site_->port());
    bystander.logIn("alice", "pw");

    QVERIFY(!site_->moveSessions("demo", "nobody"));
    QVERIFY(!site_->moveSessions("nobody", "demo"));
    QVERIFY(site_->isLoggedIn("demo"));

    QVERIFY(site_->moveSessions("demo", "alice"));
    QVERIFY(!site_->isLoggedIn("demo"));
    const Page login = browser_->get("/loginpage.phtml");
    QVERIFY(login.has("Hi <b>alice</b>!"));
    QVERIFY(!login.has("<b>demo</b>"));
    QCOMPARE(site_->requestLog().back().account, std::string("alice"));
    QVERIFY(bystander.get("/loginpage.phtml").has("Hi <b>alice</b>!"));
}

void tst_gamesite_server::pagesShowPicturesAfterFormsAndLinks_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("pictures");
    QTest::newRow("login") << QByteArray("/loginpage.phtml") << 1;
    QTest::newRow("bank") << QByteArray("/bank.phtml") << 1;
    QTest::newRow("wizard") << QByteArray("/market.phtml?type=wizard") << 1;
    QTest::newRow("tree, a picture per item") << QByteArray("/donations.phtml") << 4;
}

// Every picture is the site's own and real; none comes before a form or link that a reader of
// the page looks for.
void tst_gamesite_server::pagesShowPicturesAfterFormsAndLinks()
{
    QFETCH(QByteArray, target);
    QFETCH(int, pictures);
    browser_->logIn("demo", "demo");
    const Page page = browser_->get(str(target));
    const std::size_t firstPicture = page.body.find("<img");
    QVERIFY(firstPicture != std::string::npos);
    QVERIFY(page.body.rfind("</form>") == std::string::npos
            || page.body.rfind("</form>") < firstPicture);
    QVERIFY(page.body.rfind("</a>") < firstPicture);

    // The pictures come from the site's picture host: loopback's other name, on the site's port.
    const QRegularExpression source(R"re(<img src="([^"]+)")re");
    const QString pictureHost = QStringLiteral("http://localhost:%1").arg(site_->port());
    std::set<std::string> sources;
    for (const auto& match : source.globalMatch(QString::fromStdString(page.body))) {
        const QString address = match.captured(1);
        QVERIFY2(address.startsWith(pictureHost + QLatin1Char('/')), qPrintable(address));
        const std::string path = address.sliced(pictureHost.size()).toStdString();
        const Page picture = browser_->get(path);
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.header("Content-Type"), std::string("image/gif"));
        QVERIFY2(picture.body.starts_with("GIF89a") && picture.body.ends_with(";"), path.c_str());
        sources.insert(path);
    }
    QCOMPARE(sources.size(), std::size_t(pictures));
    QCOMPARE(browser_->get("/images/items/x.gif").status, 404);
}

void tst_gamesite_server::pictureDelaysHoldPicturesOnly()
{
    const int delayMs = 400;
    const auto timed = [this](const std::string& target) {
        QElapsedTimer timer;
        timer.start();
        const int status = browser_->get(target).status;
        return status == 200 ? timer.elapsed() : -1;
    };
    site_->setPictureDelay(delayMs);
    QVERIFY(timed("/objects.phtml") >= 0);
    QVERIFY(timed("/objects.phtml") < delayMs);
    QVERIFY(timed("/images/banner.gif") >= delayMs);

    site_->setPictureDelay(0);
    site_->setFault("/images/items/1.gif", {Fault::Kind::Delay, delayMs});
    QVERIFY(timed("/images/items/1.gif") >= delayMs);
    const qint64 banner = timed("/images/banner.gif");
    QVERIFY(banner >= 0 && banner < delayMs);

    // The request log keeps to pages; the full log has the pictures too, marked as such.
    QCOMPARE(site_->requestLog().size(), std::size_t(2));
    const auto all = site_->fullRequestLog();
    QCOMPARE(all.size(), std::size_t(5));
    QCOMPARE(
        std::count_if(all.begin(), all.end(), [](const LoggedRequest& r) { return r.picture; }), 3);
}

void tst_gamesite_server::requestLogRecordsWhatArrived()
{
    const auto before = std::chrono::system_clock::now();
    browser_->get("/market.phtml?type=till&note=%C3%BC+x%26y");
    browser_->logIn("demo", "demo");
    browser_->post("/bank.phtml", {{"type", "interest"}});
    browser_->post("/login.phtml", {{"username", "demo"}, {"password", ""}});
    const auto after = std::chrono::system_clock::now();

    const auto log = site_->requestLog();
    QCOMPARE(log.size(), std::size_t(6));
    const LoggedRequest& till = log[0];
    QCOMPARE(till.method, std::string("GET"));
    QCOMPARE(till.target, std::string("/market.phtml?type=till&note=%C3%BC+x%26y"));
    QCOMPARE(till.form,
             (std::multimap<std::string, std::string>{{"type", "till"}, {"note", "\xC3\xBC x&y"}}));
    QCOMPARE(till.account, std::string());

    QCOMPARE(log[2].target, std::string("/hi.phtml"));
    QCOMPARE(log[2].form, (std::multimap<std::string, std::string>{{"username", "demo"}}));
    // The password never stands in the log, though whether one was sent does.
    QCOMPARE(log[3].form, (std::multimap<std::string, std::string>{{"username", "demo"},
                                                                   {"password", "********"}}));
    QCOMPARE(log[5].form,
             (std::multimap<std::string, std::string>{{"username", "demo"}, {"password", ""}}));

    const LoggedRequest& collect = log[4];
    QCOMPARE(collect.method, std::string("POST"));
    QCOMPARE(collect.target, std::string("/bank.phtml"));
    QCOMPARE(collect.form, (std::multimap<std::string, std::string>{{"type", "interest"}}));
    QCOMPARE(collect.account, std::string("demo"));
    for (const LoggedRequest& request : log)
        QVERIFY(request.time >= before && request.time <= after);

    site_->clearRequestLog();
    QVERIFY(site_->requestLog().empty());
}

void tst_gamesite_server::requestLogTakesConcurrentRequests()
{
    const int port = site_->port();
    constexpr int browsers = 8;
    constexpr int pagesEach = 25;
    std::vector<std::thread> threads;
    for (int b = 0; b < browsers; ++b) {
        threads.emplace_back([port, b] {
            SiteBrowser browser(port);
            for (int p = 0; p < pagesEach; ++p)
                browser.get("/objects.phtml?visit=" + std::to_string(b * pagesEach + p));
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<std::string> targets;
    for (const LoggedRequest& request : site_->requestLog())
        targets.insert(request.target);
    QCOMPARE(targets.size(), std::size_t(browsers * pagesEach));
}

void tst_gamesite_server::badRequestsGetAPage_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body"); // url-encoded form
    QTest::addColumn<int>("status");
    QTest::newRow("unknown page") << QByteArray("GET") << QByteArray("/nowhere.phtml")
                                  << QByteArray() << 404;
    QTest::newRow("unknown page posted")
        << QByteArray("POST") << QByteArray("/nowhere.phtml") << QByteArray("a=b") << 404;
    QTest::newRow("line break in path")
        << QByteArray("GET") << QByteArray("/a%0Ab.phtml") << QByteArray() << 404;
    QTest::newRow("login without a name")
        << QByteArray("GET") << QByteArray("/hi.phtml") << QByteArray() << 400;
    QTest::newRow("password without a name")
        << QByteArray("POST") << QByteArray("/login.phtml") << QByteArray("password=x") << 400;
    QTest::newRow("password in the address")
        << QByteArray("GET") << QByteArray("/login.phtml?username=demo&password=demo")
        << QByteArray() << 400;
    QTest::newRow("broken escapes")
        << QByteArray("POST") << QByteArray("/hi.phtml") << QByteArray("username=%ZZ%") << 200;
    QTest::newRow("bank, unknown action")
        << QByteArray("POST") << QByteArray("/bank.phtml") << QByteArray("type=steal") << 400;
    QTest::newRow("wheel, unknown action")
        << QByteArray("POST") << QByteArray("/faerieland/wheel.phtml") << QByteArray("type=cheat")
        << 400;
    QTest::newRow("market, unknown action")
        << QByteArray("POST") << QByteArray("/market.phtml") << QByteArray("type=buy") << 400;
    QTest::newRow("wizard without fields") << QByteArray("POST") << QByteArray("/market.phtml")
                                           << QByteArray("type=process_wizard") << 400;
    QTest::newRow("take without item")
        << QByteArray("GET") << QByteArray("/takedonation_new.phtml") << QByteArray() << 400;
    QTest::newRow("take, item in words")
        << QByteArray("GET") << QByteArray("/takedonation_new.phtml?donation_id=abc")
        << QByteArray() << 400;
    QTest::newRow("form too large") << QByteArray("POST") << QByteArray("/hi.phtml")
                                    << "username=" + QByteArray(2 << 20, 'a') << 400;
}

void tst_gamesite_server::badRequestsGetAPage()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    browser_->logIn("demo", "demo");
    const Page page = method == "GET" ? browser_->get(str(target))
                                      : browser_->postRaw(str(target), str(body),
                                                          "application/x-www-form-urlencoded");
    QCOMPARE(page.status, status);
    QVERIFY(page.has("</html>"));
    QCOMPARE(browser_->get("/objects.phtml").status, 200);
}

void tst_gamesite_server::garbageOnTheWireGetsARefusal()
{
    RawConnection connection(site_->port());
    QVERIFY(connection.connected());
    connection.send("NONSENSE\r\n\r\n");
    QVERIFY(connection.readAll().starts_with("HTTP/1.1 400"));
    QCOMPARE(browser_->get("/objects.phtml").status, 200);
}

void tst_gamesite_server::multipartFormsAreRead()
{
    const Page page = browser_->postMultipart("/hi.phtml", {{"username", "demo", "", ""}});
    QVERIFY(page.has("name=\"password\""));
}

void tst_gamesite_server::accountsFileAddsAccounts()
{
    QTemporaryFile file;
    const QString path =
        writeAccountsFile(file, "# players\n\n  alice   open sesame  \r\nbob pw\n");
    QVERIFY(site_->loadAccounts(path.toStdString()));
    QCOMPARE(browser_->logIn("alice", "open sesame").location, std::string("/petcentral.phtml"));
    QCOMPARE(SiteBrowser(site_->port()).logIn("bob", "pw").location,
             std::string("/petcentral.phtml"));
    QCOMPARE(SiteBrowser(site_->port()).logIn("demo", "demo").location,
             std::string("/petcentral.phtml"));
}

void tst_gamesite_server::accountsFileProblemsAreReported_data()
{
    QTest::addColumn<QByteArray>("lines"); // empty: no file at all
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("name without password") << QByteArray("carol\ndave secret\n");
}

void tst_gamesite_server::accountsFileProblemsAreReported()
{
    QFETCH(QByteArray, lines);
    QTemporaryFile file;
    const QString path = lines.isEmpty() ? QStringLiteral("/nonexistent/accounts.txt")
                                         : writeAccountsFile(file, lines);
    QVERIFY(!site_->loadAccounts(path.toStdString()));
    if (!lines.isEmpty()) // the good lines count all the same
        QCOMPARE(browser_->logIn("dave", "secret").location, std::string("/petcentral.phtml"));
}

void tst_gamesite_server::addAccountSetsPassword()
{
    site_->addAccount("eve", "x y");
    QCOMPARE(browser_->logIn("eve", "x y").location, std::string("/petcentral.phtml"));
    site_->addAccount("demo", "changed");
    QCOMPARE(SiteBrowser(site_->port()).logIn("demo", "demo").location,
             std::string("/badpassword.phtml"));
}

void tst_gamesite_server::startAndStop()
{
    const int port = site_->port();
    QVERIFY(port > 0);
    QCOMPARE(site_->baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    QVERIFY(!site_->start(0)); // already serving

    GameSite other;
    QVERIFY(!other.start(port)); // the port is taken
    QVERIFY(!other.start(70000));

    site_->stop();
    site_->stop();
    QCOMPARE(browser_->get("/objects.phtml").status, 0);

    QVERIFY(site_->start(0));
    QCOMPARE(SiteBrowser(site_->port()).get("/objects.phtml").status, 200);
}

void tst_gamesite_server::programServesUntilSignalled_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void tst_gamesite_server::programServesUntilSignalled()
{
    QFETCH(int, signal);
    QTemporaryFile accounts;
    const QString path = writeAccountsFile(accounts, "zed zpass\n");

    QProcess program;
    program.start(GAMESIM_EXECUTABLE, {"--port", "0", "--accounts", path});
    QVERIFY(program.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(program.readLine()).trimmed();
    const auto match = QRegularExpression(R"(^http://127\.0\.0\.1:(\d+)$)").match(address);
    QVERIFY2(match.hasMatch(), qPrintable(address));

    SiteBrowser browser(match.captured(1).toInt());
    QCOMPARE(browser.logIn("zed", "zpass").location, std::string("/petcentral.phtml"));
    browser.setReadTimeoutMs(200);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void tst_gamesite_server::programServesFaults()
{
    QProcess program;
    program.start(GAMESIM_EXECUTABLE, {"--fault", "*=toomany:7", "--fault",
                                       "/objects.phtml=delay:0", "--picture-delay", "300"});
    QVERIFY(program.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(program.readLine()).trimmed();
    SiteBrowser browser(QUrl(address).port());

    const Page refused = browser.get("/loginpage.phtml");
    QCOMPARE(refused.status, 429);
    QCOMPARE(refused.header("Retry-After"), std::string("7"));
    QCOMPARE(browser.get("/objects.phtml").status, 200);
    QElapsedTimer timer;
    timer.start();
    browser.get("/images/banner.gif");
    QVERIFY(timer.elapsed() >= 300);

    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

// The trials of what a page may hand the program, from the command line: pages pulling another
// host's content, a password form sending there.
void tst_gamesite_server::programServesOtherHostsContent()
{
    QProcess program;
    program.start(GAMESIM_EXECUTABLE, {"--third-party", "--password-form", "elsewhere"});
    QVERIFY(program.waitForReadyRead(10000));
    SiteBrowser browser(QUrl(QString::fromUtf8(program.readLine()).trimmed()).port());

    const Page login = browser.get("/loginpage.phtml");
    QVERIFY2(login.body.find("<iframe src=\"http://127.0.0.2:") != std::string::npos,
             login.body.c_str());
    const Page password = browser.post("/hi.phtml", {{"username", "demo"}});
    QVERIFY2(password.body.find("action=\"http://127.0.0.2:") != std::string::npos,
             password.body.c_str());

    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

void tst_gamesite_server::programRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("port in words") << QStringList{"--port", "eighty"} << 2;
    QTest::newRow("port out of range") << QStringList{"--port", "65536"} << 2;
    QTest::newRow("port missing") << QStringList{"--port"} << 2;
    QTest::newRow("unknown option") << QStringList{"--verbose", "1"} << 2;
    QTest::newRow("unknown password form") << QStringList{"--password-form", "nowhere"} << 2;
    QTest::newRow("fault without path") << QStringList{"--fault", "=forbidden"} << 2;
    QTest::newRow("fault without kind") << QStringList{"--fault", "/bank.phtml"} << 2;
    QTest::newRow("unknown fault") << QStringList{"--fault", "/bank.phtml=sulk"} << 2;
    QTest::newRow("fault number in words") << QStringList{"--fault", "/x=delay:soon"} << 2;
    QTest::newRow("fault number negative") << QStringList{"--fault", "/x=toomany:-5"} << 2;
    QTest::newRow("fault takes no number") << QStringList{"--fault", "/x=forbidden:3"} << 2;
    QTest::newRow("picture delay in words") << QStringList{"--picture-delay", "slow"} << 2;
    QTest::newRow("no accounts file")
        << QStringList{"--accounts", "/nonexistent/accounts.txt"} << 1;
    QTest::newRow("port taken") << QStringList{"--port", "TAKEN"} << 1;
}

void tst_gamesite_server::programRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    arguments.replaceInStrings("TAKEN", QString::number(site_->port()));
    QProcess program;
    program.start(GAMESIM_EXECUTABLE, arguments);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY(program.readAllStandardOutput().isEmpty());
    QVERIFY(!program.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(tst_gamesite_server)
#include "tst_gamesite_server.moc"
