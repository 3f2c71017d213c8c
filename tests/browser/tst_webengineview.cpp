// The browser view on the real engine, against a small site on loopback.

#include "browser/PageTimeLimit.h"
#include "browser/WebEngineBrowserView.h"
#include "tests/support/ViewTestSupport.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QtTest>

#include <httplib.h>

#include <condition_variable>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_METATYPE(browser::LoadOutcome)

using browser::WebEngineBrowserView;
using testsupport::navigateAndWait;
using testsupport::PageLoadWatch;

namespace {

// Serves the pages a test puts on it under "/page/<name>", a form target that records the
// field "field" it receives (multipart, which carries the value's bytes as they are and has no
// size limit in the server), a page that answers with status 500, a redirect, an address that
// does not answer until the site closes, and a picture that comes late.
class LocalSite {
public:
    // A picture that comes as late as setPictureDelay says.
    static constexpr const char* latePictureTag = "<img src=\"/late.gif\" width=1 height=1>";

    LocalSite()
    {
        server_.Get(R"(/page/(\w+))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        std::lock_guard lock(mutex_);
                        ++pageRequests_[request.matches[1]];
                        const auto page = pages_.find(request.matches[1]);
                        if (page == pages_.end())
                            response.status = 404;
                        else
                            response.set_content(page->second, htmlType);
                    });
        server_.Post("/submit",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         std::lock_guard lock(mutex_);
                         received_.push_back(request.get_file_value("field").content);
                         response.set_content("<html><body>Received</body></html>", htmlType);
                     });
        server_.Get("/error", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("<html><body>Internal trouble</body></html>", htmlType);
        });
        // An answer with the status of the path, and the Retry-After and Cache-Control of the
        // query's "retry" and "store"; with "picture", it shows the late picture.
        server_.Get(R"(/status/(\d+))", [this](const httplib::Request& request,
                                               httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++statusRequests_;
            response.status = std::stoi(request.matches[1]);
            if (request.has_param("retry"))
                response.set_header("Retry-After", request.get_param_value("retry"));
            if (request.has_param("store"))
                response.set_header("Cache-Control", request.get_param_value("store"));
            const std::string picture = request.has_param("picture") ? latePictureTag : "";
            response.set_content("<html><body>Status page" + picture + "</body></html>", htmlType);
        });
        // Answers the number of milliseconds the site was told to hold pictures back later.
        server_.Get("/late.gif", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            release_.wait_for(lock, std::chrono::milliseconds(pictureDelayMs_),
                              [this] { return closing_; });
            ++picturesAnswered_;
            response.set_content(std::string("GIF89a", 6), "image/gif");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/page/target");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++hangRequests_;
            release_.wait(lock, [this] { return closing_; });
            response.set_content("<html><body>Late</body></html>", htmlType);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    ~LocalSite()
    {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        release_.notify_all();
        server_.stop();
        thread_.join();
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    // Serves html under "/page/<name>" and returns that address.
    QString setPage(const std::string& name, const QString& html)
    {
        std::lock_guard lock(mutex_);
        pages_[name] = html.toStdString();
        return url(QStringLiteral("/page/") + QString::fromStdString(name));
    }

    // The decoded values of "field" received so far, in order.
    QStringList receivedFields() const
    {
        std::lock_guard lock(mutex_);
        QStringList fields;
        for (const std::string& field : received_)
            fields.append(QString::fromStdString(field));
        return fields;
    }

    // How many requests for "/status/..." have arrived.
    int statusRequests() const
    {
        std::lock_guard lock(mutex_);
        return statusRequests_;
    }

    // How many requests for "/page/<name>" have arrived.
    int pageRequests(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        const auto found = pageRequests_.find(name);
        return found == pageRequests_.end() ? 0 : found->second;
    }

    // Makes /late.gif answer ms later.
    void setPictureDelay(int ms)
    {
        std::lock_guard lock(mutex_);
        pictureDelayMs_ = ms;
    }
    int picturesAnswered() const
    {
        std::lock_guard lock(mutex_);
        return picturesAnswered_;
    }

    // How many requests for "/hang" have arrived.
    int hangRequests() const
    {
        std::lock_guard lock(mutex_);
        return hangRequests_;
    }

private:
    static constexpr const char* htmlType = "text/html; charset=utf-8";

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable release_;
    std::map<std::string, std::string> pages_;
    std::vector<std::string> received_;
    std::map<std::string, int> pageRequests_;
    int hangRequests_ = 0;
    int statusRequests_ = 0;
    int pictureDelayMs_ = 0;
    int picturesAnswered_ = 0;
    bool closing_ = false;
};

// A port on loopback that refuses connections: one that was free a moment ago.
int refusingPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

QString htmlPage(const QString& body)
{
    return QStringLiteral("<html><head></head><body>%1</body></html>").arg(body);
}

// What the engine tells of a load, asked of it with a page of its own: whether its pages know
// their answer's status, which lets the view report a load once its page is parsed, and
// whether its end reports carry the answer's headers, which tell a Retry-After the cache
// cannot keep.
struct EngineTells {
    bool answerStatus = false;
    bool answerHeaders = false;
};

EngineTells askEngine(const QString& address)
{
    EngineTells tells;
    WebEngineBrowserView view;
    QWebEnginePage* page = view.findChild<QWebEnginePage*>();
    const QMetaObject& info = QWebEngineLoadingInfo::staticMetaObject;
    const QMetaProperty headers = info.property(info.indexOfProperty("responseHeaders"));
    QObject::connect(
        page, &QWebEnginePage::loadingChanged, &view, [&](const QWebEngineLoadingInfo& loading) {
            if (loading.status() != QWebEngineLoadingInfo::LoadStartedStatus && headers.isValid())
                tells.answerHeaders = !headers.readOnGadget(&loading)
                                           .value<QMultiMap<QByteArray, QByteArray>>()
                                           .isEmpty();
        });
    if (!navigateAndWait(view, address))
        qFatal("the engine did not load %s", qPrintable(address));
    bool answered = false;
    page->runJavaScript(
        QStringLiteral("typeof performance.getEntriesByType('navigation')[0].responseStatus"),
        [&](const QVariant& type) {
            tells.answerStatus = type.toString() == QLatin1String("number");
            answered = true;
        });
    if (!QTest::qWaitFor([&] { return answered; }))
        qFatal("the engine did not answer a script");
    return tells;
}

// Waits for the view's first read of the page under way: DocumentParsed, or DocumentComplete
// where the engine tells the page its status. False on time-out.
bool waitForParsedRead(browser::BrowserView& view)
{
    QSignalSpy parsed(&view, &browser::BrowserView::DocumentParsed);
    PageLoadWatch complete(view);
    return QTest::qWaitFor([&] { return !parsed.isEmpty() || complete.count() > 0; },
                           testsupport::pageLoadTimeoutMs);
}

} // namespace

class tst_webengineview : public testsupport::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testsupport::useFreshBrowserData();
        site_ = std::make_unique<LocalSite>();
        engine_ = askEngine(site_->setPage("engine", htmlPage("Engine")));
        qInfo("The engine tells pages their status: %s; its end reports carry headers: %s",
              engine_.answerStatus ? "yes" : "no", engine_.answerHeaders ? "yes" : "no");
    }
    void cleanupTestCase() { site_.reset(); }

    void viewWithoutPageRefusesActions()
    {
        WebEngineBrowserView view;
        int count = -1;
        QCOMPARE(view.elementCount(&count).code, int(WebEngineBrowserView::NoDocument));
        QCOMPARE(view.Click(0).code, int(WebEngineBrowserView::NoDocument));
        QVERIFY(!view.setValue(0, QStringLiteral("x")).ok());
        QVERIFY(!view.Item(0));
        QVERIFY(view.documentMarkup().isEmpty());
    }

    void markupIsSerialisedAsTheMarkersExpect_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("till marker 'have <B>'") << "You have <b>1,000 NP</b> in your till."
                                                << "You have <B>1,000 NP</B> in your till.";
        QTest::newRow("bank marker 'value=\"Collect '")
            << "<form action=\"/submit\"><input type=submit value='Collect Interest'></form>"
            << "<FORM action=\"/submit\"><INPUT type=\"submit\" value=\"Collect Interest\"></FORM>";
        QTest::newRow("void elements have no end tag")
            << "a<br>b<img src=\"x.gif\"><hr>" << "a<BR>b<IMG src=\"x.gif\"><HR>";
        QTest::newRow("attribute names as parsed, values quoted and escaped")
            << "<p ID=top title='say \"hi\" & <bye>'>x</p>"
            << "<P id=\"top\" title=\"say &quot;hi&quot; &amp; <bye>\">x</P>";
        QTest::newRow("text escaped") << "1 &lt; 2 &amp;&amp; 3 &gt; 2 &quot;q&quot;&nbsp;end"
                                      << "1 &lt; 2 &amp;&amp; 3 &gt; 2 \"q\"&nbsp;end";
        QTest::newRow("comments kept") << "<!-- take me -->x" << "<!-- take me -->x";
        QTest::newRow("script and style text as written")
            << "<script>if (1 < 2 && 3 > 2) {}</script><style>a > b {}</style>"
            << "<SCRIPT>if (1 < 2 && 3 > 2) {}</SCRIPT><STYLE>a > b {}</STYLE>";
        QTest::newRow("foreign elements keep their case")
            << "<svg viewBox=\"0 0 1 1\"><foreignObject></foreignObject></svg>"
            << "<svg viewBox=\"0 0 1 1\"><foreignObject></foreignObject></svg>";
    }
    void markupIsSerialisedAsTheMarkersExpect()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        WebEngineBrowserView view;
        QVERIFY(navigateAndWait(view, site_->setPage("markup", htmlPage(source))));
        QCOMPARE(view.documentMarkup(),
                 QStringLiteral("<HEAD></HEAD><BODY>%1</BODY>").arg(expected));
    }

    void elementListFollowsDocumentOrder()
    {
        WebEngineBrowserView view;
        const QString address = site_->setPage(
            "elements", htmlPage("<a href=\"/page/target\">go</a>"
                                 "<form><input type=TEXT name=user value=\"as written\">"
                                 "<select name=pick><option value=1>one<option value=2 "
                                 "selected>two</select></form>"));
        QVERIFY(navigateAndWait(view, address));

        const QStringList tags{"HTML",  "HEAD",   "BODY",   "A",     "FORM",
                               "INPUT", "SELECT", "OPTION", "OPTION"};
        int count = 0;
        QVERIFY(view.elementCount(&count).ok());
        QCOMPARE(count, tags.size());
        for (int i = 0; i < count; ++i)
            QCOMPARE(view.Item(i)->tagName, tags.at(i));
        QCOMPARE(view.Item(3)->href, site_->url("/page/target"));
        QCOMPARE(view.Item(5)->type, QStringLiteral("TEXT"));
        QCOMPARE(view.Item(5)->name, QStringLiteral("user"));
        QCOMPARE(view.Item(5)->value, QStringLiteral("as written"));
        QCOMPARE(view.Item(6)->value, QStringLiteral("2"));
        QCOMPARE(view.Item(7)->value, QStringLiteral("1"));
        QVERIFY(view.Item(0)->href.isEmpty());

        QVERIFY(!view.Item(count));
        QVERIFY(!view.Item(-1));
        QCOMPARE(view.Click(count).code, int(WebEngineBrowserView::NoSuchElement));
        QVERIFY(!view.Click(count).description.isEmpty());
        QCOMPARE(view.setValue(-1, QStringLiteral("x")).code,
                 int(WebEngineBrowserView::NoSuchElement));
    }

    void fieldValuesReachTheServerExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("script breaking out of a string") << "'); document.body.innerHTML=''; ('";
        QTest::newRow("double quotes and backslashes") << "\"); x(\"\\\" \\n \\u0041";
        QTest::newRow("end of script tag")
            << "</script><script>document.body.innerHTML=''</script>";
        QTest::newRow("template literal") << "`${document.body.innerHTML=''}`";
        QTest::newRow("form encoding characters") << "a+b&c=d%41%% --boundary";
        QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c");
        QTest::newRow("non-Latin letters") << QString::fromUtf8("Grüße ✓ 日本 😺");
        QTest::newRow("10000 characters") << QString(10000, QLatin1Char('x'));
        QTest::newRow("empty") << QString();
    }
    void fieldValuesReachTheServerExactly()
    {
        QFETCH(QString, value);
        WebEngineBrowserView view;
        QVERIFY(navigateAndWait(
            view,
            site_->setPage("form",
                           htmlPage("<form method=post enctype=multipart/form-data "
                                    "action=\"/submit\"><input type=text name=field value=before>"
                                    "<input type=submit name=send value=Send></form>"))));
        const int field = testsupport::findInput(view, QStringLiteral("field"));
        const int send = testsupport::findSubmitButton(view);
        QVERIFY(field > 0 && send > 0);

        QVERIFY(view.setValue(field, value).ok());
        QCOMPARE(view.Item(field)->value, value);
        const int receivedBefore = int(site_->receivedFields().size());
        PageLoadWatch watch(view);
        QVERIFY(view.Click(send).ok());
        QVERIFY(watch.wait());

        QCOMPARE(watch.address(), site_->url("/submit"));
        const QStringList received = site_->receivedFields();
        QCOMPARE(received.size(), receivedBefore + 1);
        QCOMPARE(received.last(), value);
    }

    void linkClickIsFollowedThroughRedirects()
    {
        WebEngineBrowserView view;
        site_->setPage("target", htmlPage("Arrived"));
        QVERIFY(navigateAndWait(view,
                                site_->setPage("links", htmlPage("<a href=\"/redirect\">go</a>"))));
        const int link = 3;
        QCOMPARE(view.Item(link)->tagName, QStringLiteral("A"));

        PageLoadWatch watch(view);
        QVERIFY(view.Click(link).ok());
        QVERIFY(watch.wait());
        QCOMPARE(watch.count(), 1);
        QVERIFY(watch.topLevel());
        QCOMPARE(watch.address(), site_->url("/page/target"));
        QCOMPARE(view.LocationURL(), site_->url("/page/target"));
        QVERIFY(view.documentMarkup().contains(QStringLiteral("Arrived")));
    }

    // The view reads a page with a reader that each document gets once parsed. A document
    // without it must be read all the same, and a page that changes itself while it loads
    // must be read as it was left, with the element list matching what the actions address.
    void pageIsReadAsItWasLeft_data()
    {
        QTest::addColumn<bool>("readerInstalled");
        QTest::addColumn<QString>("body");
        const QString form =
            QStringLiteral("<form method=post enctype=multipart/form-data action=\"/submit\">"
                           "<input type=text name=field><input type=submit value=Send></form>");
        const QString addedAtLoad = QStringLiteral(
            "<script>addEventListener('load', () => document.body.insertAdjacentHTML('afterbegin',"
            " '<form><input type=text name=field><input type=submit "
            "value=Send></form>'))</script>");
        QTest::newRow("reader installed") << true << form;
        QTest::newRow("document without the reader") << false << form;
        QTest::newRow("form moved down by the load event's handler") << true << addedAtLoad + form;
    }
    void pageIsReadAsItWasLeft()
    {
        QFETCH(bool, readerInstalled);
        QFETCH(QString, body);
        WebEngineBrowserView view;
        QWebEnginePage* page = view.findChild<QWebEnginePage*>();
        QVERIFY(page);
        if (!readerInstalled)
            page->scripts().clear();
        QVERIFY(navigateAndWait(view, site_->setPage("left", htmlPage(body))));
        QVERIFY2(view.documentMarkup().contains(
                     QStringLiteral("<INPUT type=\"submit\" value=\"Send\">")),
                 qPrintable(view.documentMarkup()));

        // The last form is the one that posts; its fields come last in the element list.
        int count = 0;
        QVERIFY(view.elementCount(&count).ok());
        const int send = count - 1;
        const int field = count - 2;
        QCOMPARE(view.Item(field)->name, QStringLiteral("field"));
        QCOMPARE(view.Item(send)->type, QStringLiteral("submit"));
        const QString value = QStringLiteral("sent from the form that posts");
        QVERIFY(view.setValue(field, value).ok());
        PageLoadWatch watch(view);
        QVERIFY(view.Click(send).ok());
        QVERIFY(watch.wait());
        QCOMPARE(watch.address(), site_->url("/submit"));
        QCOMPARE(site_->receivedFields().last(), value);
    }

    // A page is read once parsed, before its pictures have come. Where the engine tells the
    // page its answer's status, that read ends the load: DocumentComplete comes then (a
    // refusal's load is stopped) with the wait a refusal asked for, even one the cache may not
    // keep, and the engine's own later end brings nothing more. Otherwise the page is raised
    // as DocumentParsed, and how its load ended is known (and reported) only at its end, so a
    // refusal is still told apart from a page.
    void pageIsReportedOnceParsed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<browser::LoadOutcome>("outcome");
        QTest::addColumn<int>("retryAfter"); // -1: none
        // The wait can be read only from the load's end report, not from the cache.
        QTest::addColumn<bool>("waitNotKept");
        using browser::LoadOutcome;
        QTest::newRow("page") << "/status/200?picture" << LoadOutcome::Loaded << -1 << false;
        QTest::newRow("refusal") << "/status/403?picture" << LoadOutcome::Refused << -1 << false;
        QTest::newRow("asked to wait")
            << "/status/429?picture&retry=5" << LoadOutcome::Throttled << 5 << false;
        QTest::newRow("asked to wait, not to be kept")
            << "/status/429?picture&retry=5&store=no-store" << LoadOutcome::Throttled << 5 << true;
        QTest::newRow("server error asking to wait, not to be kept")
            << "/status/503?picture&retry=7&store=no-store" << LoadOutcome::Unavailable << 7
            << true;
        QTest::newRow("server error")
            << "/status/500?picture" << LoadOutcome::ServerError << -1 << false;
    }
    void pageIsReportedOnceParsed()
    {
        QFETCH(QString, path);
        QFETCH(browser::LoadOutcome, outcome);
        QFETCH(int, retryAfter);
        QFETCH(bool, waitNotKept);
        site_->setPictureDelay(2000);
        WebEngineBrowserView view;
        QSignalSpy parsed(&view, &browser::BrowserView::DocumentParsed);
        int picturesAtParse = -1;
        int picturesAtEnd = -1;
        connect(&view, &browser::BrowserView::DocumentParsed, this, [&] {
            picturesAtParse = site_->picturesAnswered();
            QVERIFY(view.documentMarkup().contains(QStringLiteral("Status page")));
        });
        connect(&view, &browser::BrowserView::DocumentComplete, this,
                [&] { picturesAtEnd = site_->picturesAnswered(); });
        const int picturesBefore = site_->picturesAnswered();
        PageLoadWatch watch(view);
        view.Navigate(site_->url(path));
        QVERIFY(watch.wait());
        site_->setPictureDelay(0);
        QCOMPARE(view.loadOutcome(), outcome);
        QVERIFY(view.documentMarkup().contains(QStringLiteral("Status page")));
        const bool waitKnown = !waitNotKept || engine_.answerHeaders;
        QCOMPARE(view.retryAfterSeconds().value_or(-1), waitKnown ? retryAfter : -1);
        if (engine_.answerStatus) {
            QCOMPARE(parsed.size(), 0);
            QCOMPARE(picturesAtEnd, picturesBefore);
        } else {
            QCOMPARE(parsed.size(), 1);
            QCOMPARE(parsed.at(0).at(0).toString(), site_->url(path));
            QCOMPARE(picturesAtParse, picturesBefore);
            QCOMPARE(picturesAtEnd, picturesBefore + 1);
        }
        // The picture's late answer, or the end of a load stopped, brings no second report.
        QTest::qWait(2500);
        QCOMPARE(watch.count(), 1);
        QCOMPARE(watch.address(), site_->url(path));
    }

    // What a page's script adds after the document is parsed is read at the end of its load;
    // where the engine tells the page its status, that end comes once the page is parsed, and
    // what a script adds later is not waited for.
    void whatAScriptAddsLaterIsReadAtTheEnd()
    {
        const QString page = site_->setPage(
            "added",
            htmlPage(QStringLiteral("<script>addEventListener('load', () => document.body"
                                    ".insertAdjacentHTML('beforeend', '<a href=\"/page/x\">"
                                    "added</a>'))</script>Before%1")
                         .arg(QLatin1String(LocalSite::latePictureTag))));
        site_->setPictureDelay(1000);
        WebEngineBrowserView view;
        QString parsedMarkup;
        connect(&view, &browser::BrowserView::DocumentParsed, this,
                [&] { parsedMarkup = view.documentMarkup(); });
        QVERIFY(navigateAndWait(view, page));
        site_->setPictureDelay(0);
        const QString markupAtParse = engine_.answerStatus ? view.documentMarkup() : parsedMarkup;
        QVERIFY2(markupAtParse.contains(QStringLiteral("Before")), qPrintable(markupAtParse));
        QVERIFY(!markupAtParse.contains(QStringLiteral(">added</A>")));
        QCOMPARE(view.documentMarkup().contains(QStringLiteral(">added</A>")),
                 !engine_.answerStatus);
    }

    // A click on a page reported once parsed (raised as parsed, or as complete where the engine
    // tells the page its status) leaves it while its pictures still load, and so does a load
    // asked for: what is reported next is the page the click or the load brings, and that page
    // only.
    void leavingAParsedPageReportsThePageArrivedAt_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("linkTarget");
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<int>("pictureDelayMs");
        // Where the engine does not tell the page its status, the page left is raised as
        // parsed only, and a load asked for then is reported as a load under way always was:
        // should the engine report the end of the page left just as the next one arrives, that
        // page is reported under the address of the page left, and no end of it follows.
        QTest::addColumn<bool>("needsStatus");
        QTest::newRow("click: plain page")
            << true << "/page/arrival" << "/page/arrival" << 2000 << false;
        QTest::newRow("click: through a redirect")
            << true << "/redirect" << "/page/target" << 2000 << false;
        QTest::newRow("click: page with a late picture of its own")
            << true << "/status/200?picture" << "/status/200?picture" << 2000 << false;
        QTest::newRow("click: the same page again")
            << true << "/page/parsedclick" << "/page/parsedclick" << 2000 << false;
        // The engine may report the end of the page left before the next page comes.
        QTest::newRow("click: page left as its load ends")
            << true << "/page/arrival" << "/page/arrival" << 50 << false;
        QTest::newRow("click: same page left as its load ends")
            << true << "/page/parsedclick" << "/page/parsedclick" << 50 << false;
        QTest::newRow("load: plain page")
            << false << "/page/arrival" << "/page/arrival" << 2000 << false;
        QTest::newRow("load: the same page again")
            << false << "/page/parsedclick" << "/page/parsedclick" << 2000 << false;
        QTest::newRow("load: page left as its load ends")
            << false << "/page/arrival" << "/page/arrival" << 50 << true;
    }
    void leavingAParsedPageReportsThePageArrivedAt()
    {
        QFETCH(bool, byClick);
        QFETCH(QString, linkTarget);
        QFETCH(QString, arrival);
        QFETCH(int, pictureDelayMs);
        QFETCH(bool, needsStatus);
        if (needsStatus && !engine_.answerStatus)
            QSKIP("This engine does not tell the page its status");
        site_->setPage("arrival", htmlPage("Arrived"));
        site_->setPage("target", htmlPage("Arrived"));
        site_->setPictureDelay(pictureDelayMs);
        const QString start = site_->setPage(
            "parsedclick",
            htmlPage(QStringLiteral("<a href=\"%1\">go</a>%2")
                         .arg(linkTarget, QLatin1String(LocalSite::latePictureTag))));
        WebEngineBrowserView view;
        view.Navigate(start);
        QVERIFY(waitForParsedRead(view));
        PageLoadWatch watch(view);
        if (byClick) {
            const int link = testsupport::findElement(
                view, [](const browser::DomElement& element) { return element.tagName == "A"; });
            QVERIFY(link > 0);
            QVERIFY(view.Click(link).ok());
        } else {
            view.Navigate(site_->url(linkTarget));
        }
        QVERIFY(watch.wait());
        site_->setPictureDelay(0);
        QCOMPARE(watch.address(), site_->url(arrival));
        QCOMPARE(view.loadOutcome(), browser::LoadOutcome::Loaded);
        QVERIFY2(!view.documentMarkup().contains(QStringLiteral(">go</A>"))
                     || arrival == QLatin1String("/page/parsedclick"),
                 qPrintable(view.documentMarkup()));
        // Nothing more is reported of the page left or the one arrived at.
        QTest::qWait(2500);
        QCOMPARE(watch.count(), 1);
    }

    // A page that sends itself on once parsed, while its picture still loads, ends at the page
    // it went to, which is read and reported; where the engine tells the page its status, the
    // page it left was reported first.
    void pageThatSendsItselfOnIsFollowed()
    {
        site_->setPage("arrival", htmlPage("Arrived"));
        site_->setPictureDelay(2000);
        const QString start = site_->setPage(
            "sendson", htmlPage(QStringLiteral("<script>addEventListener('DOMContentLoaded', () "
                                               "=> setTimeout(() => location.href = "
                                               "'/page/arrival', 300))</script>%1")
                                    .arg(QLatin1String(LocalSite::latePictureTag))));
        WebEngineBrowserView view;
        PageLoadWatch watch(view);
        view.Navigate(start);
        QTRY_VERIFY_WITH_TIMEOUT(view.documentMarkup().contains(QStringLiteral("Arrived")),
                                 testsupport::pageLoadTimeoutMs);
        site_->setPictureDelay(0);
        QTest::qWait(500);
        QCOMPARE(watch.count(), engine_.answerStatus ? 2 : 1);
        QCOMPARE(watch.address(watch.count() - 1), site_->url("/page/arrival"));
        QCOMPARE(view.loadOutcome(), browser::LoadOutcome::Loaded);
        if (engine_.answerStatus)
            QCOMPARE(watch.address(0), start);
    }

    void failedLoadStillRaisesThePageLoadEvent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("markup");
        QTest::newRow("connection refused: nothing to read")
            << QStringLiteral("http://127.0.0.1:%1/bank.phtml").arg(refusingPort()) << QString();
        QTest::newRow("HTTP 500: the server's page is read")
            << site_->url("/error") << QStringLiteral("<HEAD></HEAD><BODY>Internal trouble</BODY>");
    }
    void failedLoadStillRaisesThePageLoadEvent()
    {
        QFETCH(QString, address);
        QFETCH(QString, markup);
        WebEngineBrowserView view;
        PageLoadWatch watch(view);
        view.Navigate(address);
        QVERIFY(watch.wait());
        QVERIFY(watch.topLevel());
        QCOMPARE(watch.address(), address);
        QCOMPARE(view.LocationURL(), address);
        QCOMPARE(view.documentMarkup(), markup);
    }

    void stoppedLoadRaisesThePageLoadEvent()
    {
        WebEngineBrowserView view;
        PageLoadWatch watch(view);
        const int requestsBefore = site_->hangRequests();
        view.Navigate(site_->url("/hang"));
        QTRY_VERIFY(site_->hangRequests() > requestsBefore);
        view.Stop();
        QVERIFY(watch.wait());
        QVERIFY(view.documentMarkup().isEmpty());
        int count = -1;
        QVERIFY(view.elementCount(&count).ok());
        QCOMPARE(count, 0);
    }

    void snapshotOfAPageLeftAtOnceIsDropped()
    {
        WebEngineBrowserView view;
        QWebEnginePage* page = view.findChild<QWebEnginePage*>();
        QVERIFY(page);
        const QString first = site_->setPage("first", htmlPage("first"));
        const QString second = site_->setPage("second", htmlPage("second"));
        // Runs after the view has asked for the first page's snapshot.
        connect(page, &QWebEnginePage::loadingChanged, &view,
                [&](const QWebEngineLoadingInfo& info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                        && info.url() == QUrl(first))
                        view.Navigate(second);
                });
        PageLoadWatch watch(view);
        view.Navigate(first);
        QVERIFY(watch.wait());
        QCOMPARE(watch.address(), second);
        QCOMPARE(view.documentMarkup(), QStringLiteral("<HEAD></HEAD><BODY>second</BODY>"));
        QCOMPARE(watch.count(), 1);
    }

    void answersOfTheSiteAreToldApart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<browser::LoadOutcome>("outcome");
        QTest::addColumn<int>("retryAfter"); // -1: none
        using browser::LoadOutcome;
        QTest::newRow("200") << "/status/200" << LoadOutcome::Loaded << -1;
        QTest::newRow("403") << "/status/403" << LoadOutcome::Refused << -1;
        QTest::newRow("404") << "/status/404" << LoadOutcome::Refused << -1;
        QTest::newRow("429 with Retry-After")
            << "/status/429?retry=20" << LoadOutcome::Throttled << 20;
        QTest::newRow("429 without Retry-After") << "/status/429" << LoadOutcome::Throttled << -1;
        // The engine keeps no answer that forbids it, so the wait cannot be read back: none.
        // Where the load's end report does not carry the answer's headers, the wait of an answer
        // the engine may not keep cannot be read back: none.
        QTest::newRow("429 that may not be kept")
            << "/status/429?retry=20&store=no-store" << LoadOutcome::Throttled << 20;
        QTest::newRow("503 asking for more than an hour")
            << "/status/503?retry=7200" << LoadOutcome::Unavailable << 3600;
        QTest::newRow("500") << "/status/500?retry=20" << LoadOutcome::ServerError << -1;
    }
    void answersOfTheSiteAreToldApart()
    {
        QFETCH(QString, path);
        QFETCH(browser::LoadOutcome, outcome);
        QFETCH(int, retryAfter);
        WebEngineBrowserView view;
        const int requestsBefore = site_->statusRequests();
        QVERIFY(navigateAndWait(view, site_->url(path)));
        QCOMPARE(view.loadOutcome(), outcome);
        const bool waitKnown = engine_.answerHeaders || !path.contains(QLatin1String("no-store"));
        QCOMPARE(view.retryAfterSeconds().value_or(-1), waitKnown ? retryAfter : -1);
        // The answer's own page is read (it may say that the session has ended) ...
        QVERIFY2(view.documentMarkup().contains(QStringLiteral("Status page")),
                 qPrintable(view.documentMarkup()));
        // ... and reading how long to wait asked the site nothing more.
        QCOMPARE(site_->statusRequests(), requestsBefore + 1);
    }

    void pageThatNeverYieldsEndsAtTheTimeLimitAndTheNextLoadWorks_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("busy once loaded")
            << "addEventListener('load', () => setTimeout(() => { for (;;) {} }, 0));";
        QTest::newRow("busy in its load handler")
            << "addEventListener('load', () => { for (;;) {} });";
    }
    void pageThatNeverYieldsEndsAtTheTimeLimitAndTheNextLoadWorks()
    {
        QFETCH(QString, script);
        browser::setPageTimeLimit(3);
        const QString busy =
            site_->setPage("busy", htmlPage(QStringLiteral("<script>%1</script>Busy").arg(script)));
        const QString calm = site_->setPage("calm", htmlPage("Calm"));
        WebEngineBrowserView view;
        WebEngineBrowserView neighbour; // shares the site's renderer
        QVERIFY(navigateAndWait(neighbour, calm));

        PageLoadWatch watch(view);
        view.Navigate(busy);
        QVERIFY(watch.wait());
        QCOMPARE(watch.count(), 1);
        // A page read before its script turned busy was a page; one that turned busy first did
        // not answer, and its renderer is gone.
        const bool readInTime = view.loadOutcome() == browser::LoadOutcome::Loaded;
        QVERIFY(readInTime || view.loadOutcome() == browser::LoadOutcome::TimedOut);

        // Both views load again: at once, or, when the page turned busy after it was read, once
        // the first load that meets its renderer has ended it.
        for (WebEngineBrowserView* each : {&view, &neighbour}) {
            QVERIFY(navigateAndWait(*each, calm));
            if (readInTime && each->loadOutcome() == browser::LoadOutcome::TimedOut)
                QVERIFY(navigateAndWait(*each, calm));
            QCOMPARE(each->loadOutcome(), browser::LoadOutcome::Loaded);
            QVERIFY(each->documentMarkup().contains(QStringLiteral("Calm")));
        }
        browser::setPageTimeLimit(30);
    }

    void rendererThatDiesEndsTheWaitAtOnce()
    {
        browser::setPageTimeLimit(60);
        // The page's load handler never returns, so its load never finishes.
        const QString busy = site_->setPage(
            "stuck", htmlPage("<script>addEventListener('load', () => { for (;;) {} });</script>"));
        WebEngineBrowserView view;
        QWebEnginePage* page = view.findChild<QWebEnginePage*>();
        QVERIFY(page);
        PageLoadWatch watch(view);
        QElapsedTimer clock;
        clock.start();
        view.Navigate(busy);
        QTRY_COMPARE(site_->pageRequests("stuck"), 1);
        QTest::qWait(1000);
        ::kill(pid_t(page->renderProcessPid()), SIGKILL);
        QVERIFY(watch.wait());
        QCOMPARE(view.loadOutcome(), browser::LoadOutcome::TimedOut);
        QVERIFY2(clock.elapsed() < 30000, "ended by the time limit, not by the renderer's end");
        QVERIFY(navigateAndWait(view, site_->setPage("after", htmlPage("After"))));
        QVERIFY(view.documentMarkup().contains(QStringLiteral("After")));
        browser::setPageTimeLimit(30);
    }

    // Every page of the loop is reported where the engine tells the page its status and the
    // page loads itself again only once parsed; the loop ends as a page that did not come.
    void pageThatKeepsLoadingItselfIsGivenUp_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("script");
        QTest::newRow("while parsed") << "loop" << "location.replace(location.href);";
        QTest::newRow("once parsed")
            << "parsedloop"
            << "addEventListener('DOMContentLoaded', () => location.replace(location.href));";
    }
    void pageThatKeepsLoadingItselfIsGivenUp()
    {
        QFETCH(QString, page);
        QFETCH(QString, script);
        const std::string name = page.toStdString();
        const QString loop =
            site_->setPage(name, htmlPage(QStringLiteral("<script>%1</script>").arg(script)));
        WebEngineBrowserView view;
        PageLoadWatch watch(view);
        view.Navigate(loop);
        QTRY_COMPARE_WITH_TIMEOUT(view.loadOutcome(), browser::LoadOutcome::TimedOut,
                                  testsupport::pageLoadTimeoutMs);
        // A few loads, not as many as fit in the page time limit.
        QVERIFY2(site_->pageRequests(name) <= 10,
                 qPrintable(QString::number(site_->pageRequests(name))));
        QTest::qWait(500);
        const int requestsAfterEnd = site_->pageRequests(name);
        const int reportsAfterEnd = watch.count();
        QTest::qWait(500);
        QCOMPARE(site_->pageRequests(name), requestsAfterEnd);
        QCOMPARE(watch.count(), reportsAfterEnd);
    }

    void viewDestroyedWhileLoadingLeavesNoTrace()
    {
        auto* waiting = new WebEngineBrowserView;
        const int requestsBefore = site_->hangRequests();
        waiting->Navigate(site_->url("/hang"));
        QTRY_VERIFY(site_->hangRequests() > requestsBefore);
        delete waiting;

        // Destroyed when its load has finished but before its snapshot has come back.
        QPointer<WebEngineBrowserView> reading = new WebEngineBrowserView;
        QWebEnginePage* page = reading->findChild<QWebEnginePage*>();
        QVERIFY(page);
        connect(page, &QWebEnginePage::loadingChanged, reading,
                [&](const QWebEngineLoadingInfo& info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                        reading->deleteLater();
                });
        PageLoadWatch watch(*reading);
        reading->Navigate(site_->setPage("short", htmlPage("short")));
        QTRY_VERIFY(!reading);
        QCOMPARE(watch.count(), 0);

        WebEngineBrowserView survivor;
        QVERIFY(navigateAndWait(survivor, site_->url("/page/short")));
        QVERIFY(survivor.documentMarkup().contains(QStringLiteral("short")));
    }

private:
    std::unique_ptr<LocalSite> site_;
    EngineTells engine_;
};

QTEST_MAIN(tst_webengineview)
#include "tst_webengineview.moc"
