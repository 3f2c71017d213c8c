// The pages of the local game site, driven over loopback: logging in and out, the chores,
// the market and the donation tree.

#include "SiteBrowser.h"
#include "gamesim/GameSite.h"

#include <QTest>

#include <memory>

using gamesim::GameSite;
using testsupport::kNotLoggedIn;
using testsupport::Page;
using testsupport::SiteBrowser;

namespace {

// The text between the first `from` and the first `to` after it, as the program cuts amounts out
// of pages; empty when either is missing.
std::string between(const std::string& text, std::string_view from, std::string_view to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(to, start + from.size());
    return end == std::string::npos ? std::string()
                                    : text.substr(start + from.size(), end - start - from.size());
}

std::string str(const QByteArray& bytes) { return bytes.toStdString(); }

} // namespace

Q_DECLARE_METATYPE(gamesim::Greeting)

class tst_gamesite_pages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loginTakesTwoStepsAndGreets();
    void greetingTakesTheFormAsked_data();
    void greetingTakesTheFormAsked();
    void unknownUserIsRefused_data();
    void unknownUserIsRefused();
    void wrongPasswordEndsOnBadPasswordPage();
    void loggedOutPagesNeverSayHi_data();
    void loggedOutPagesNeverSayHi();
    void pagesNeedingLoginShowNotice_data();
    void pagesNeedingLoginShowNotice();

    void bankInterestOncePerDay_data();
    void bankInterestOncePerDay();
    void wheelSpinsThenCollectsOncePerDay_data();
    void wheelSpinsThenCollectsOncePerDay();
    void dailyVisitAnswersDifferentlyOnceDone_data();
    void dailyVisitAnswersDifferentlyOnceDone();

    void tillShowsAmountAndWithdraws_data();
    void tillShowsAmountAndWithdraws();
    void tillRefusesBadWithdrawals_data();
    void tillRefusesBadWithdrawals();

    void wizardFindsOfferAfterMisses();
    void wizardEchoesSearchSafely_data();
    void wizardEchoesSearchSafely();

    void donationTreeItemsCanBeTakenOnce();
    void objectsPageIsPlain();

private:
    std::unique_ptr<GameSite> site_;
    std::unique_ptr<SiteBrowser> browser_;
    void logInDemo();
};

void tst_gamesite_pages::init()
{
    site_ = std::make_unique<GameSite>();
    QVERIFY(site_->start(0));
    browser_ = std::make_unique<SiteBrowser>(site_->port());
}

void tst_gamesite_pages::cleanup()
{
    browser_.reset();
    site_.reset();
}

void tst_gamesite_pages::logInDemo()
{
    QCOMPARE(browser_->logIn("demo", "demo").location, std::string("/petcentral.phtml"));
}

void tst_gamesite_pages::loginTakesTwoStepsAndGreets()
{
    const Page loginPage = browser_->get("/loginpage.phtml");
    QCOMPARE(loginPage.status, 200);
    QVERIFY(loginPage.has("<form action=\"/hi.phtml\" method=\"post\">"));
    QVERIFY(loginPage.has("name=\"username\""));
    QVERIFY(loginPage.hasSubmit("Log In to Neopets!"));

    const Page passwordPage = browser_->post("/hi.phtml", {{"username", "demo"}});
    QVERIFY(passwordPage.has("<input type=\"password\" name=\"password\""));
    QVERIFY(passwordPage.hasSubmit("Submit"));
    QVERIFY(!passwordPage.hasIgnoringCase("Sorry, but "));

    const Page welcome =
        browser_->post("/login.phtml", {{"username", "demo"}, {"password", "demo"}});
    QCOMPARE(welcome.status, 303);
    QCOMPARE(welcome.location, std::string("/petcentral.phtml"));
    QCOMPARE(browser_->session.size(), std::size_t(32));
    QVERIFY(site_->isLoggedIn("demo"));

    const Page petCentral = browser_->get("/petcentral.phtml");
    QCOMPARE(petCentral.status, 200);
    QVERIFY(!petCentral.has(kNotLoggedIn));
    QVERIFY(!petCentral.hasIgnoringCase("Sorry, but "));

    // Logged in, the login page greets the player and still lets another account log in.
    const Page greeting = browser_->get("/loginpage.phtml");
    QVERIFY(greeting.has("Hi <b>demo</b>!"));
    QVERIFY(greeting.hasSubmit("Log In to Neopets!"));

    // A second browser has a session of its own, with another id.
    SiteBrowser other(site_->port());
    other.logIn("demo", "demo");
    QVERIFY(!other.session.empty());
    QVERIFY(other.session != browser_->session);

    const std::string endedSession = browser_->session;
    QCOMPARE(browser_->get("/logout.phtml").status, 200);
    QVERIFY(browser_->session.empty());
    browser_->session = endedSession; // a browser that keeps the old cookie is logged out too
    QVERIFY(!browser_->get("/loginpage.phtml").hasIgnoringCase("hi "));
    QVERIFY(browser_->get("/bank.phtml").has(kNotLoggedIn));
    QVERIFY(!other.get("/bank.phtml").has(kNotLoggedIn));
}

void tst_gamesite_pages::greetingTakesTheFormAsked_data()
{
    QTest::addColumn<gamesim::Greeting>("form");
    QTest::addColumn<QString>("greeting");
    using gamesim::Greeting;
    QTest::newRow("bold") << Greeting::Bold << "<p>Hi <b>demo</b>! Not you?";
    QTest::newRow("plain") << Greeting::Plain << "<p>Hi demo! You are already logged in. Not you?";
    QTest::newRow("comma") << Greeting::Comma << "<p>Hi, demo. Not you?";
    QTest::newRow("linked") << Greeting::Linked
                            << "<p>Hi <a href=\"/petcentral.phtml\">demo</a>! Not you?";
    QTest::newRow("spread") << Greeting::Spread
                            << "<p>Hi\n   <b>\n      demo  \n   </b>\n! Not you?";
    QTest::newRow("nameless") << Greeting::Nameless << "<p>Hi <img src=\"";
}

// Whatever its greeting, the login page of a logged-in player keeps its form; the other
// forms of the greeting are for the logged-in page only.
void tst_gamesite_pages::greetingTakesTheFormAsked()
{
    QFETCH(gamesim::Greeting, form);
    QFETCH(QString, greeting);
    site_->setGreeting(form);
    logInDemo();

    const Page page = browser_->get("/loginpage.phtml");

    QVERIFY2(page.has(greeting.toStdString()), page.body.c_str());
    QCOMPARE(page.has("demo"), form != gamesim::Greeting::Nameless);
    QVERIFY(page.hasSubmit("Log In to Neopets!"));
}

void tst_gamesite_pages::unknownUserIsRefused_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::newRow("unknown") << QByteArray("nobody");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("other letter case") << QByteArray("DEMO");
    QTest::newRow("markup") << QByteArray("<b>demo</b>");
}

void tst_gamesite_pages::unknownUserIsRefused()
{
    QFETCH(QByteArray, user);
    const Page refusal = browser_->post("/hi.phtml", {{"username", str(user)}});
    QCOMPARE(refusal.status, 200);
    QVERIFY(refusal.has("Sorry, but "));
    QVERIFY(!refusal.has("name=\"password\""));
    // Skipping the first step changes nothing.
    QVERIFY(browser_->post("/login.phtml", {{"username", str(user)}, {"password", "demo"}})
                .has("Sorry, but "));
    QVERIFY(browser_->session.empty());
}

void tst_gamesite_pages::wrongPasswordEndsOnBadPasswordPage()
{
    const Page refused = browser_->logIn("demo", "DEMO");
    QCOMPARE(refused.status, 303);
    QCOMPARE(refused.location, std::string("/badpassword.phtml"));
    QVERIFY(browser_->session.empty());
    QVERIFY(!site_->isLoggedIn("demo"));
    const Page badPassword = browser_->get("/badpassword.phtml");
    QCOMPARE(badPassword.status, 200);
    // The login tells a refused name by this text, so the password page must not carry it.
    QVERIFY(!badPassword.hasIgnoringCase("Sorry, but "));
}

void tst_gamesite_pages::loggedOutPagesNeverSayHi_data()
{
    QTest::addColumn<QByteArray>("target");
    for (const char* target : {"/loginpage.phtml", "/bank.phtml", "/badpassword.phtml",
                               "/logout.phtml", "/objects.phtml", "/", "/no-such-page.phtml"}) {
        QTest::newRow(target) << QByteArray(target);
    }
}

// The account check reads "Hi " in any letter case on the login page as "logged in".
void tst_gamesite_pages::loggedOutPagesNeverSayHi()
{
    QFETCH(QByteArray, target);
    const Page page = browser_->get(str(target));
    QVERIFY(page.status != 0);
    QVERIFY2(!page.hasIgnoringCase("hi "), page.body.c_str());
}

void tst_gamesite_pages::pagesNeedingLoginShowNotice_data()
{
    QTest::addColumn<QByteArray>("target");
    for (const char* target :
         {"/petcentral.phtml", "/bank.phtml", "/prehistoric/mediocrity.phtml",
          "/prehistoric/omelette.phtml", "/faerieland/wheel.phtml", "/faerieland/springs.phtml",
          "/desert/shrine.phtml", "/desert/fruitmachine.phtml", "/market.phtml?type=till",
          "/market.phtml?type=wizard", "/market.phtml", "/process_market.phtml", "/donations.phtml",
          "/takedonation_new.phtml?donation_id=1"}) {
        QTest::newRow(target) << QByteArray(target);
    }
}

void tst_gamesite_pages::pagesNeedingLoginShowNotice()
{
    QFETCH(QByteArray, target);
    QVERIFY(browser_->get(str(target)).has(kNotLoggedIn));
    QVERIFY(browser_->post(str(target), httplib::Params{{"type", "till"}}).has(kNotLoggedIn));

    browser_->session = "0123456789abcdef0123456789abcdef"; // a session the site never gave out
    QVERIFY(browser_->get(str(target)).has(kNotLoggedIn));

    logInDemo();
    QVERIFY(!browser_->get(str(target)).has(kNotLoggedIn));
    site_->expireSessions("demo");
    QVERIFY(browser_->get(str(target)).has(kNotLoggedIn));
    QVERIFY(!site_->isLoggedIn("demo"));
}

void tst_gamesite_pages::bankInterestOncePerDay_data()
{
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<QByteArray>("interest"); // as the button shows it; empty: no button
    QTest::newRow("small") << qint64(5'000) << QByteArray("50");
    QTest::newRow("just under a thousand") << qint64(99'999) << QByteArray("999");
    QTest::newRow("thousands") << qint64(123'456) << QByteArray("1,234");
    QTest::newRow("millions") << qint64(123'456'789) << QByteArray("1,234,567");
    QTest::newRow("too small for interest") << qint64(99) << QByteArray();
    QTest::newRow("empty") << qint64(0) << QByteArray();
}

void tst_gamesite_pages::bankInterestOncePerDay()
{
    QFETCH(qint64, balance);
    QFETCH(QByteArray, interest);
    site_->setBankBalance("demo", balance);
    logInDemo();

    const Page bank = browser_->get("/bank.phtml");
    QCOMPARE(between(bank.body, "value=\"Collect ", " NP of Interest!"), str(interest));
    if (interest.isEmpty()) {
        QVERIFY(!bank.has("value=\"Collect "));
        return;
    }
    QVERIFY(bank.hasSubmit("Collect " + str(interest) + " NP of Interest!"));
    QVERIFY(bank.has("<form action=\"/bank.phtml\" method=\"post\">"));

    const qint64 paid = balance / 100;
    QCOMPARE(browser_->post("/bank.phtml", {{"type", "interest"}}).status, 200);
    QCOMPARE(site_->bankBalance("demo"), balance + paid);
    QVERIFY(!browser_->get("/bank.phtml").has("value=\"Collect "));
    browser_->post("/bank.phtml", {{"type", "interest"}});
    QCOMPARE(site_->bankBalance("demo"), balance + paid);

    site_->advanceDay();
    QVERIFY(browser_->get("/bank.phtml").has("NP of Interest!"));
}

void tst_gamesite_pages::wheelSpinsThenCollectsOncePerDay_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("spinButton");
    QTest::newRow("mediocrity") << QByteArray("/prehistoric/mediocrity.phtml")
                                << QByteArray("Spin Spin Spin the Wheel of Mediocrity!");
    QTest::newRow("excitement") << QByteArray("/faerieland/wheel.phtml")
                                << QByteArray("Spin Spin Spin the Wheel of Excitement!");
}

void tst_gamesite_pages::wheelSpinsThenCollectsOncePerDay()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, spinButton);
    logInDemo();

    const Page wheel = browser_->get(str(path));
    QVERIFY(wheel.hasSubmit(str(spinButton)));
    QVERIFY(wheel.has("<form action=\"" + str(path) + "\" method=\"post\">"));

    const Page prize = browser_->post(str(path), {{"type", "spin"}});
    QVERIFY(prize.hasSubmit("Collect your Prize"));
    QVERIFY(!prize.hasSubmit(str(spinButton)));
    QVERIFY(browser_->get(str(path)).hasSubmit("Collect your Prize")); // the prize waits

    const Page collected = browser_->post(str(path), {{"type", "collect"}});
    const std::string prizeText =
        between(collected.body, "width=150 height=150 border=1><p><b>", "</b></center>");
    QVERIFY2(!prizeText.empty(), collected.body.c_str());
    QVERIFY(!collected.has("type=\"submit\""));

    QVERIFY(!browser_->get(str(path)).has("type=\"submit\""));
    QVERIFY(!browser_->post(str(path), {{"type", "spin"}}).hasSubmit("Collect your Prize"));

    site_->advanceDay();
    QVERIFY(browser_->get(str(path)).hasSubmit(str(spinButton)));
}

void tst_gamesite_pages::dailyVisitAnswersDifferentlyOnceDone_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("doneMarker");
    QTest::addColumn<bool>("ignoringCase");
    QTest::newRow("omelette") << QByteArray("/prehistoric/omelette.phtml")
                              << QByteArray("Grab some Omelette")
                              << QByteArray("<b>Sabre-X</b> growls") << true;
    QTest::newRow("springs") << QByteArray("/faerieland/springs.phtml")
                             << QByteArray("Heal My Pets") << QByteArray("Sorry") << false;
    QTest::newRow("shrine")
        << QByteArray("/desert/shrine.phtml") << QByteArray("Approach the Shrine")
        << QByteArray("Maybe you should wait a while before visiting the shrine again....")
        << false;
    QTest::newRow("fruit machine")
        << QByteArray("/desert/fruitmachine.phtml") << QByteArray("Spin The Wheel!!!")
        << QByteArray("You have already played today.") << false;
}

void tst_gamesite_pages::dailyVisitAnswersDifferentlyOnceDone()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, doneMarker);
    QFETCH(bool, ignoringCase);
    const auto saysDone = [&](const Page& page) {
        return ignoringCase ? page.hasIgnoringCase(str(doneMarker)) : page.has(str(doneMarker));
    };
    logInDemo();

    const Page page = browser_->get(str(path));
    QVERIFY(page.hasSubmit(str(button)));
    QVERIFY(page.has("<form action=\"" + str(path) + "\" method=\"post\">"));

    const Page firstVisit = browser_->post(str(path), httplib::Params{});
    QCOMPARE(firstVisit.status, 200);
    QVERIFY2(!saysDone(firstVisit), firstVisit.body.c_str());
    QVERIFY(saysDone(browser_->post(str(path), httplib::Params{})));
    // The button stays all day, so that a second run still gets an answer to read.
    QVERIFY(browser_->get(str(path)).hasSubmit(str(button)));

    site_->advanceDay();
    QVERIFY(!saysDone(browser_->post(str(path), httplib::Params{})));
}

void tst_gamesite_pages::tillShowsAmountAndWithdraws_data()
{
    QTest::addColumn<qint64>("till");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("under a thousand") << qint64(999) << QByteArray("999");
    QTest::newRow("thousands") << qint64(1'234) << QByteArray("1,234");
    QTest::newRow("millions") << qint64(1'234'567) << QByteArray("1,234,567");
    QTest::newRow("empty") << qint64(0) << QByteArray("0");
}

void tst_gamesite_pages::tillShowsAmountAndWithdraws()
{
    QFETCH(qint64, till);
    QFETCH(QByteArray, shown);
    site_->setTill("demo", till);
    const qint64 onHand = site_->neopointsOnHand("demo");
    logInDemo();

    const Page page = browser_->get("/market.phtml?type=till");
    const std::string amountText = "have <b>" + str(shown) + " NP</b>";
    QVERIFY2(page.has(amountText), page.body.c_str());
    // The amount is read up to the page's first " NP".
    QCOMPARE(page.body.find(" NP"), page.body.find(amountText) + amountText.size() - 7);
    if (till == 0) {
        QVERIFY(!page.hasSubmit("Withdraw"));
        return;
    }
    QVERIFY(page.has("<form action=\"/process_market.phtml\" method=\"post\">"));
    QVERIFY(page.has("name=\"amount\""));
    QVERIFY(page.hasSubmit("Withdraw"));

    const Page withdrawn = browser_->post("/process_market.phtml",
                                          {{"type", "withdraw"}, {"amount", std::to_string(till)}});
    QCOMPARE(withdrawn.status, 200);
    QCOMPARE(site_->till("demo"), qint64(0));
    QCOMPARE(site_->neopointsOnHand("demo"), onHand + till);
    QVERIFY(browser_->get("/market.phtml?type=till").has("have <b>0 NP</b>"));
}

void tst_gamesite_pages::tillRefusesBadWithdrawals_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<int>("status");
    QTest::newRow("more than the till") << QByteArray("withdraw") << QByteArray("1001") << 200;
    QTest::newRow("zero") << QByteArray("withdraw") << QByteArray("0") << 200;
    QTest::newRow("words") << QByteArray("withdraw") << QByteArray("all of it") << 400;
    QTest::newRow("empty") << QByteArray("withdraw") << QByteArray("") << 400;
    QTest::newRow("negative") << QByteArray("withdraw") << QByteArray("-5") << 400;
    QTest::newRow("grouped") << QByteArray("withdraw") << QByteArray("1,000") << 400;
    QTest::newRow("huge") << QByteArray("withdraw") << QByteArray("99999999999999999999999") << 400;
    QTest::newRow("unknown action") << QByteArray("deposit") << QByteArray("10") << 400;
}

void tst_gamesite_pages::tillRefusesBadWithdrawals()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, amount);
    QFETCH(int, status);
    site_->setTill("demo", 1000);
    logInDemo();
    const Page refusal =
        browser_->post("/process_market.phtml", {{"type", str(type)}, {"amount", str(amount)}});
    QCOMPARE(refusal.status, status);
    QVERIFY(refusal.has("</html>"));
    QCOMPARE(site_->till("demo"), qint64(1000));
}

void tst_gamesite_pages::wizardFindsOfferAfterMisses()
{
    site_->setWizardMissesBeforeOffer(2);
    logInDemo();

    const Page form = browser_->get("/market.phtml?type=wizard");
    QVERIFY(form.has("<form action=\"/market.phtml\" method=\"post\">"));
    QVERIFY(form.has("name=\"shopwizard\""));
    QVERIFY(form.has("name=\"max_price\""));
    QVERIFY(form.hasSubmit("search shops"));

    const httplib::Params search{
        {"type", "process_wizard"}, {"shopwizard", "Green Apple"}, {"max_price", "1500"}};
    for (int miss = 0; miss < 2; ++miss) {
        const Page nothing = browser_->post("/market.phtml", search);
        QCOMPARE(nothing.status, 200);
        QVERIFY(!nothing.hasIgnoringCase("Shop Owner"));
    }
    const Page found = browser_->post("/market.phtml", search);
    QVERIFY(found.has("Shop Owner"));
    QVERIFY(found.has("<td>1,500 NP</td>"));
    QVERIFY(found.has("<td>1,350 NP</td>"));
    QVERIFY(browser_->post("/market.phtml", search).has("Shop Owner"));

    // Every item has listings of its own.
    QVERIFY(!browser_
                 ->post("/market.phtml", {{"type", "process_wizard"},
                                          {"shopwizard", "Red Apple"},
                                          {"max_price", "1500"}})
                 .has("Shop Owner"));
}

void tst_gamesite_pages::wizardEchoesSearchSafely_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("price");
    QTest::addColumn<QByteArray>("escapedItem");
    QTest::addColumn<bool>("offered");
    const QByteArray longName = QByteArray(1500, 'x') + "<y>";
    QTest::newRow("markup")
        << QByteArray("<script>alert(\"x\")</script> & 'y'") << QByteArray("100")
        << QByteArray("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;y&#39;")
        << true;
    QTest::newRow("non-ASCII") << QByteArray("Ümläut 中文 🐾") << QByteArray("100")
                               << QByteArray("Ümläut 中文 🐾") << true;
    QTest::newRow("raw bytes") << QByteArray("\xff\xfe\0x", 4) << QByteArray("100")
                               << QByteArray("\xff\xfe\0x", 4) << true;
    QTest::newRow("long") << longName << QByteArray("100") << QByteArray(1500, 'x') + "&lt;y&gt;"
                          << true;
    QTest::newRow("price in words")
        << QByteArray("Pen") << QByteArray("cheap") << QByteArray("Pen") << false;
    QTest::newRow("price empty") << QByteArray("Pen") << QByteArray("") << QByteArray("Pen")
                                 << false;
    QTest::newRow("price grouped")
        << QByteArray("Pen") << QByteArray("1,000") << QByteArray("Pen") << false;
    QTest::newRow("price zero") << QByteArray("Pen") << QByteArray("0") << QByteArray("Pen")
                                << false;
    QTest::newRow("price negative")
        << QByteArray("Pen") << QByteArray("-5") << QByteArray("Pen") << false;
    QTest::newRow("price huge") << QByteArray("Pen") << QByteArray("99999999999999999999")
                                << QByteArray("Pen") << false;
    QTest::newRow("item empty") << QByteArray("") << QByteArray("100") << QByteArray("") << false;
}

void tst_gamesite_pages::wizardEchoesSearchSafely()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, price);
    QFETCH(QByteArray, escapedItem);
    QFETCH(bool, offered);
    logInDemo();
    const Page result = browser_->post(
        "/market.phtml",
        {{"type", "process_wizard"}, {"shopwizard", str(item)}, {"max_price", str(price)}});
    QCOMPARE(result.status, 200);
    QCOMPARE(result.has("Shop Owner"), offered);
    QVERIFY(result.has("<b>" + str(escapedItem) + "</b>"));
    QVERIFY(!result.has("<script>"));
}

void tst_gamesite_pages::donationTreeItemsCanBeTakenOnce()
{
    site_->setDonationItems({"Fishy <Hat>", "Old Boot", "Old Boot"});
    logInDemo();

    const Page tree = browser_->get("/donations.phtml");
    const std::string link = "<a href=\"takedonation_new.phtml?donation_id=";
    std::size_t links = 0;
    for (std::size_t at = tree.body.find(link); at != std::string::npos;
         at = tree.body.find(link, at + 1))
        ++links;
    QCOMPARE(links, std::size_t(3));
    QVERIFY(tree.has("Fishy &lt;Hat&gt;</a>"));

    const std::string take = "/takedonation" + between(tree.body, "<a href=\"takedonation", "\"");
    QVERIFY(browser_->get(take).has("You took <b>Fishy &lt;Hat&gt;</b>"));
    QCOMPARE(site_->donationItemCount(), std::size_t(2));
    QVERIFY(!browser_->get("/donations.phtml").has("Fishy"));

    const Page gone = browser_->get(take);
    QCOMPARE(gone.status, 200);
    QVERIFY(!gone.has("You took"));
    QCOMPARE(site_->donationItemCount(), std::size_t(2));

    site_->setDonationItems({});
    QVERIFY(!browser_->get("/donations.phtml").has("takedonation_new.phtml"));
}

void tst_gamesite_pages::objectsPageIsPlain()
{
    // The random event seeker reloads it whether or not anyone is logged in.
    const Page page = browser_->get("/objects.phtml");
    QCOMPARE(page.status, 200);
    QVERIFY(!page.has(kNotLoggedIn));
    QVERIFY(!page.has("<frameset"));
}

QTEST_GUILESS_MAIN(tst_gamesite_pages)
#include "tst_gamesite_pages.moc"
