#include "ScriptedGame.h"
#include "tests/support/HistoryReadBack.h"

#include "account/Session.h"
#include "history/ProcessHistory.h"

#include "tests/support/MarkupElements.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using daily::frmdaily;
using history::DailyRunEnd;
using testsupport::describe;
using testsupport::ScriptedGame;

namespace {

const QString Bank = QStringLiteral("/bank.phtml");
const QString Mediocrity = QStringLiteral("/prehistoric/mediocrity.phtml");
const QString Omelette = QStringLiteral("/prehistoric/omelette.phtml");
const QString Excitement = QStringLiteral("/faerieland/wheel.phtml");
const QString Springs = QStringLiteral("/faerieland/springs.phtml");
const QString Shrine = QStringLiteral("/desert/shrine.phtml");
const QString FruitMachine = QStringLiteral("/desert/fruitmachine.phtml");
const QString Till = QStringLiteral("/market.phtml?type=till");

const QString LoggedOutPage = QStringLiteral(
    "<HTML><BODY><P>Oops! You cannot view this page because you are not logged in, or perhaps "
    "you have not created an account yet!</P></BODY></HTML>");
const QString LoggedOutMessage =
    QStringLiteral("You had been logged out of Neopets!\r\nPlease login and try again!");

QString body(const QString& inside)
{
    return QStringLiteral("<HTML><BODY>") + inside + QStringLiteral("</BODY></HTML>");
}

QString submit(const QString& value)
{
    return QStringLiteral("<INPUT type=submit value=\"") + value + QStringLiteral("\">");
}

QString form(const QString& inside)
{
    return body(QStringLiteral("<FORM>") + inside + QStringLiteral("</FORM>"));
}

QString tillPage(const QString& amountText)
{
    return form(QStringLiteral("<P>You currently have <B>") + amountText
                + QStringLiteral(" NP</B> in your till.</P><INPUT name=amount value=\"\">")
                + submit(QStringLiteral("Withdraw")));
}
const QString EmptyTill = tillPage(QStringLiteral("0"));

// The pages of a game day on which every chore can still be done, each button leading to the
// path with "?done" (the till's with "&done").
void setUpFreshDay(ScriptedGame& game)
{
    const auto chore = [&](const QString& path, const QString& button, const QString& result) {
        game.page(path, form(submit(button)));
        game.press(path, button, path + QStringLiteral("?done"));
        game.page(path + QStringLiteral("?done"), body(result));
    };
    chore(Bank, QStringLiteral("Collect 37 NP of Interest!"), QStringLiteral("<P>Collected</P>"));
    const auto wheel = [&](const QString& path, const QString& spin) {
        const QString spun = path + QStringLiteral("?spun");
        game.page(path, form(submit(spin)));
        game.press(path, spin, spun);
        game.page(spun, form(QStringLiteral("<P>You won 20 NP</P>")
                             + submit(QStringLiteral("Collect your Prize"))));
        game.press(spun, QStringLiteral("Collect your Prize"), path + QStringLiteral("?prize"));
        game.page(path + QStringLiteral("?prize"), body(QStringLiteral("<P>Prize taken</P>")));
    };
    wheel(Mediocrity, QStringLiteral("Spin Spin Spin the Wheel of Mediocrity!"));
    chore(Omelette, QStringLiteral("Grab some Omelette"), QStringLiteral("<P>A slice</P>"));
    wheel(Excitement, QStringLiteral("Spin Spin Spin the Wheel of Excitement!"));
    chore(Springs, QStringLiteral("Heal My Pets"), QStringLiteral("<P>All healed</P>"));
    chore(Shrine, QStringLiteral("Approach the Shrine"), QStringLiteral("<P>Nothing</P>"));
    chore(FruitMachine, QStringLiteral("Spin The Wheel!!!"), QStringLiteral("<P>Cherry</P>"));
    game.page(Till, tillPage(QStringLiteral("1,234")));
    game.press(Till, QStringLiteral("Withdraw"), Till + QStringLiteral("&done"));
    game.page(Till + QStringLiteral("&done"), body(QStringLiteral("<P>Withdrawn</P>")));
}

// Ticks exactly the chores numbered (1 to 8).
void tickOnly(frmdaily& window, const QList<int>& chores)
{
    QCheckBox* const boxes[] = {window.Check1, window.Check2, window.Check3, window.Check4,
                                window.Check5, window.Check6, window.Check7, window.Check8};
    for (int chore = 1; chore <= 8; ++chore)
        boxes[chore - 1]->setChecked(chores.contains(chore));
}

// The chores numbered (1 to 8), each described as the history holds a chore the player did not
// tick.
QStringList notChosen(const QList<int>& chores)
{
    QStringList lines;
    for (int chore : chores)
        lines.append(daily::choreName(static_cast<daily::Chore>(chore - 1)) + " not-chosen");
    return lines;
}

// The chores after chore number `turn` (1 to 8) as a run that ended in its turn records them:
// those chosen as not reached, the others as not chosen.
QStringList afterTheEnd(int turn, const QList<int>& chosen)
{
    QStringList lines;
    for (int chore = turn + 1; chore <= 8; ++chore)
        lines.append(daily::choreName(static_cast<daily::Chore>(chore - 1))
                     + (chosen.contains(chore) ? " not-reached" : " not-chosen"));
    return lines;
}

// The run's results as the window kept them and as the history file holds them must be the
// same, and as expected; the file's run must have ended as the window told.
void compareRecordedRun(const frmdaily& window, const QStringList& expected, DailyRunEnd end)
{
    QCOMPARE(describe(window.lastRun().results()), expected);
    const history::DailyRunRecord recorded = testsupport::lastRecordedRun();
    QVERIFY(window.lastRun().historyId().has_value());
    QCOMPARE(recorded.id, *window.lastRun().historyId());
    QCOMPARE(describe(recorded), expected);
    QCOMPARE(recorded.end, std::optional(end));
    QVERIFY(recorded.endedAt.isValid());
}

// The prize page as the view reads it: tags in upper case, attribute values quoted.
QString prizePage(const QString& prize)
{
    return body("<CENTER><IMG src=\"prize.gif\" width=\"150\" height=\"150\" border=\"1\"><P><B>"
                + prize + "</B></P></CENTER>");
}

// Presses OK on each message box that comes up, keeping its text.
class MessageBoxCloser : public QObject {
public:
    MessageBoxCloser()
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll_.start(10);
    }
    QStringList texts;

private:
    QTimer poll_;
};

} // namespace

Q_DECLARE_METATYPE(browser::LoadOutcome)
Q_DECLARE_METATYPE(history::StartedBy)

class tst_frmdaily : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void layout();
    void showingAnOpenWindowLeavesItAsItIs();
    void allBoxesClearedLoadsNothing();
    void fullRunDoesEveryChoreInChainOrder();
    void bankInterest_data();
    void bankInterest();
    void till_data();
    void till();
    void tillWithoutAmountDoesNotWithdrawAnEarlierOne();
    void resultMarkers_data();
    void resultMarkers();
    void missingButtonsHandOver_data();
    void missingButtonsHandOver();
    void wheelOwnPagesAreOnlyRecorded_data();
    void wheelOwnPagesAreOnlyRecorded();
    void eventBeforeFirstRun_data();
    void eventBeforeFirstRun();
    void loggedOutPageEndsTheRun_data();
    void loggedOutPageEndsTheRun();
    void failedPageEndsTheRun_data();
    void failedPageEndsTheRun();
    void failedChorePageGoesOn_data();
    void failedChorePageGoesOn();
    void failedPageNamesTheBlockedHosts();
    void logGrowsOverRunsAndReopeningEmptiesIt();
    void lateEventActsUnderTheLastWord_data();
    void lateEventActsUnderTheLastWord();
    void failedPressIsReported();
    void refusedPressEndsTheRunWhenToldTo();
    void choresByNameOrNumber_data();
    void choresByNameOrNumber();
    void closingDuringARunStopsIt();
    void choreResultsAreRecorded_data();
    void choreResultsAreRecorded();
    void runIsRecordedWithItsAccountAndWatcher_data();
    void runIsRecordedWithItsAccountAndWatcher();
    void historyThatCannotBeUsedIsToldAndTheRunGoesOn_data();
    void historyThatCannotBeUsedIsToldAndTheRunGoesOn();

private:
    // The history the runs record into: a file of the test's own.
    std::unique_ptr<testsupport::OwnDataFolder> data_;
};

void tst_frmdaily::initTestCase() { data_ = std::make_unique<testsupport::OwnDataFolder>(); }

void tst_frmdaily::cleanupTestCase()
{
    history::closeRunHistory();
    data_.reset();
}

void tst_frmdaily::layout()
{
    ScriptedGame game;
    frmdaily& window = game.window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vantry's Pawtend Daily To Dos"));
    QCOMPARE(window.size(), QSize(261, 262)); // 3915 x 3930 twips
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.font().family(), QStringLiteral("Arial"));
    QCOMPARE(window.font().pointSize(), 9);

    const QStringList captions = {
        "Collect Bank Interest", "Wheel of Mediocrity", "Free omelete",  "Wheel of Excitement",
        "Healing Spring",        "Coltzan's Shrine",    "Fruit Machine", "Collect Shop Till"};
    const QCheckBox* const boxes[] = {window.Check1, window.Check2, window.Check3, window.Check4,
                                      window.Check5, window.Check6, window.Check7, window.Check8};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(boxes[i]->text(), captions.at(i));
        QVERIFY(boxes[i]->isChecked());
        QCOMPARE(boxes[i]->parentWidget(), window.Frame1);
        QCOMPARE(boxes[i]->y(), 24 + 24 * i); // 360 twips apart, in chore order
    }
    QCOMPARE(window.XpBs1->Caption(), QStringLiteral("Start Now!"));
    QCOMPARE(window.XpBs1->geometry(), QRect(8, 232, 249, 25));
    QCOMPARE(window.tb->toPlainText(), QStringLiteral("Text1"));
    QVERIFY(window.tb2->toPlainText().isEmpty());
    QCOMPARE(window.List1->parentWidget(), window.Frame2);

    // Only the chore frame (and the Start button) show; the rest works beyond the client area.
    const QRect client = window.rect();
    QVERIFY(client.contains(window.Frame1->geometry()));
    for (const QWidget* unseen :
         {static_cast<QWidget*>(window.Frame2), static_cast<QWidget*>(window.tb),
          static_cast<QWidget*>(window.tb2), static_cast<QWidget*>(window.WebBrowser1)})
        QVERIFY(!client.contains(unseen->geometry().topLeft()));

    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(window.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - screen.center().y()) <= 1);
}

void tst_frmdaily::showingAnOpenWindowLeavesItAsItIs()
{
    ScriptedGame game;
    frmdaily& window = game.window();
    window.show();
    window.move(40, 50);
    window.Check3->setChecked(false);
    game.window().show();
    QCOMPARE(window.pos(), QPoint(40, 50));
    QVERIFY(!window.Check3->isChecked());
    QCOMPARE(&game.window(), &window);
}

void tst_frmdaily::allBoxesClearedLoadsNothing()
{
    ScriptedGame game;
    setUpFreshDay(game);
    tickOnly(game.window(), {});
    game.window().show();
    const int left = game.window().x();
    game.run();
    QCOMPARE(game.trace(), QStringList());
    QCOMPARE(game.window().x(), left);
    QVERIFY(!program().frmmsg().isVisible());
    QVERIFY(game.log().isEmpty());
    QVERIFY(game.window().step().isEmpty());
}

void tst_frmdaily::fullRunDoesEveryChoreInChainOrder()
{
    ScriptedGame game;
    setUpFreshDay(game);
    game.window().show();
    const int left = game.window().x();
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);
    QSignalSpy logged(&game.window(), &frmdaily::eventLogged);
    game.run();

    QCOMPARE(game.trace(), QStringList({
                               "load /bank.phtml",
                               "press Collect 37 NP of Interest!",
                               "load /bank.phtml?done",
                               "load /prehistoric/mediocrity.phtml",
                               "press Spin Spin Spin the Wheel of Mediocrity!",
                               "load /prehistoric/mediocrity.phtml?spun",
                               "press Collect your Prize",
                               "load /prehistoric/mediocrity.phtml?prize",
                               "load /prehistoric/omelette.phtml",
                               "press Grab some Omelette",
                               "load /prehistoric/omelette.phtml?done",
                               "load /faerieland/wheel.phtml",
                               "press Spin Spin Spin the Wheel of Excitement!",
                               "load /faerieland/wheel.phtml?spun",
                               "press Collect your Prize",
                               "load /faerieland/wheel.phtml?prize",
                               "load /faerieland/springs.phtml",
                               "press Heal My Pets",
                               "load /faerieland/springs.phtml?done",
                               "load /desert/shrine.phtml",
                               "press Approach the Shrine",
                               "load /desert/shrine.phtml?done",
                               "load /desert/fruitmachine.phtml",
                               "press Spin The Wheel!!!",
                               "load /desert/fruitmachine.phtml?done",
                               "load /market.phtml?type=till",
                               "press Withdraw [amount=1234]",
                               "load /market.phtml?type=till&done",
                           }));

    QCOMPARE(game.messages(), QStringList({
                                  "Visiting bank...",
                                  "Collecting 37 NP",
                                  "Spinning Wheel of Mediocrity",
                                  "You grabbed one omelette!",
                                  "Spinning Wheel of Excitement",
                                  "Visiting Healing Spring",
                                  "Visiting Coltzan's Shrine",
                                  "Spinning Fruit Machine",
                                  "Withdrawing 1234NP from shop till...",
                              }));
    // The prize is collected before the next chore starts; the withdrawal message is timed.
    QCOMPARE(game.popupAt("load /prehistoric/mediocrity.phtml?prize"),
             QStringLiteral("Spinning Wheel of Mediocrity"));
    QCOMPARE(game.popupAt("press Withdraw [amount=1234]"),
             QStringLiteral("Withdrawing 1234NP from shop till... (for 3000 ms)"));

    QCOMPARE(game.log(), QStringList({"Collected bank interest", "Visited Giant Omelette",
                                      "Visited Healing Spring", "Visited Coltzan's Shrine",
                                      "Played Fruit Machine", "Collected shop till"}));
    // Each log line is told as it is logged, and the end once, as a completed run.
    QStringList loggedLines;
    for (const QList<QVariant>& line : logged)
        loggedLines.append(line.at(0).toString());
    QCOMPARE(loggedLines, game.log());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<frmdaily::RunEnd>(), frmdaily::RunEnd::Completed);
    QVERIFY(ended.at(0).at(1).toString().isEmpty());

    // Out of sight for the whole run (as far towards 500000 twips as X11 positions reach), back
    // in place after it.
    const int desktopRight = QGuiApplication::primaryScreen()->virtualGeometry().right();
    for (const auto& event : game.events())
        QVERIFY2(event.windowX > desktopRight, qPrintable(QString::number(event.windowX)));
    QCOMPARE(game.window().x(), left);
    QCOMPARE(game.window().savedLeft(), left * 15);
    QVERIFY(!program().frmmsg().isVisible());
    QCOMPARE(game.window().step(), QStringLiteral("till2"));
    QCOMPARE(game.window().tb2->toPlainText(), QStringLiteral("1,234"));
}

void tst_frmdaily::bankInterest_data()
{
    QTest::addColumn<QString>("bankPage");
    QTest::addColumn<QStringList>("pressed");
    QTest::addColumn<QString>("popup"); // when the next chore's page arrives
    QTest::addColumn<QStringList>("log");

    const QStringList collected = {"Collected bank interest"};
    QTest::newRow("37") << form(submit("Collect 37 NP of Interest!"))
                        << QStringList{"press Collect 37 NP of Interest!"} << "Collecting 37 NP"
                        << collected;
    QTest::newRow("1,234: the page's button, the amount told without commas")
        << form(submit("Collect 1,234 NP of Interest!"))
        << QStringList{"press Collect 1,234 NP of Interest!"} << "Collecting 1234 NP" << collected;
    QTest::newRow("1,234 in the text, a button without the commas")
        << form("<INPUT type=hidden value=\"Collect 1,234 NP of Interest!\">"
                + submit("Collect 1234 NP of Interest!"))
        << QStringList{} << "No bank interest" << QStringList{};
    QTest::newRow("no interest") << body("<P>Come back tomorrow</P>") << QStringList{}
                                 << "No bank interest" << QStringList{};
}

void tst_frmdaily::bankInterest()
{
    QFETCH(QString, bankPage);
    QFETCH(QStringList, pressed);
    QFETCH(QString, popup);
    QFETCH(QStringList, log);

    ScriptedGame game;
    setUpFreshDay(game);
    game.page(Bank, bankPage);
    game.press(Bank, "Collect 1,234 NP of Interest!", Bank + "?done");
    tickOnly(game.window(), {1, 3});
    game.run();

    QStringList presses = game.trace().filter(QRegularExpression("^press Collect"));
    QCOMPARE(presses, pressed);
    QCOMPARE(game.popupAt("load " + Omelette), popup);
    QCOMPARE(game.log().mid(0, game.log().size() - 1), log); // the omelette's entry comes last
}

void tst_frmdaily::till_data()
{
    QTest::addColumn<QString>("tillPage");
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("tb2");
    QTest::addColumn<QStringList>("log");

    const QStringList tillOnly = {"load " + Till};
    QTest::newRow("1,234") << tillPage("1,234")
                           << QStringList{"load " + Till, "press Withdraw [amount=1234]",
                                          "load " + Till + "&done"}
                           << QStringList{"Withdrawing 1234NP from shop till..."} << "1,234"
                           << QStringList{"Collected shop till"};
    QTest::newRow("empty till") << EmptyTill << tillOnly << QStringList{"No shop till"} << "0"
                                << QStringList{};
    QTest::newRow("no amount marker") << body("<P>You have no shop.</P>") << tillOnly
                                      << QStringList{"No shop till"} << "" << QStringList{};
    QTest::newRow("an earlier NP than the amount")
        << body("<P>Prices in NP</P>") + tillPage("1,234") << tillOnly
        << QStringList{"No shop till"} << "" << QStringList{};
    QTest::newRow("negative amount")
        << tillPage("-5") << tillOnly << QStringList{"No shop till"} << "-5" << QStringList{};
    QTest::newRow("no Withdraw button")
        << body("<P>You currently have <B>50 NP</B> in your till.</P>") << tillOnly
        << QStringList{"Withdrawing 50NP from shop till...",
                       "The till page has no Withdraw button."}
        << "50" << QStringList{};
}

void tst_frmdaily::till()
{
    QFETCH(QString, tillPage);
    QFETCH(QStringList, trace);
    QFETCH(QStringList, messages);
    QFETCH(QString, tb2);
    QFETCH(QStringList, log);

    ScriptedGame game;
    setUpFreshDay(game);
    game.page(Till, tillPage);
    tickOnly(game.window(), {8});
    game.window().show();
    const int left = game.window().x();
    game.run();

    QCOMPARE(game.trace(), trace);
    QCOMPARE(game.messages(), messages);
    QCOMPARE(game.window().tb2->toPlainText(), tb2);
    QCOMPARE(game.log(), log);
    // Every outcome ends the run: the popup is hidden and the window is back.
    QVERIFY(!program().frmmsg().isVisible());
    QCOMPARE(game.window().x(), left);
}

void tst_frmdaily::tillWithoutAmountDoesNotWithdrawAnEarlierOne()
{
    ScriptedGame game;
    setUpFreshDay(game);
    tickOnly(game.window(), {8});
    game.run();
    QCOMPARE(game.window().tb2->toPlainText(), QStringLiteral("1,234"));

    game.page(Till, body("<P>Prices in NP</P><P>You have <B>1,234 NP</B></P>"));
    game.clearTrace();
    game.run();
    QCOMPARE(game.trace(), QStringList{"load " + Till});
    QVERIFY(game.window().tb2->toPlainText().isEmpty());
    QCOMPARE(game.messages().last(), QStringLiteral("No shop till"));
    QCOMPARE(game.log(), QStringList{"Collected shop till"}); // the first run's only
}

void tst_frmdaily::resultMarkers_data()
{
    QTest::addColumn<int>("chore");
    QTest::addColumn<QString>("resultPath");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("log");

    const QString omelette = Omelette + "?done";
    QTest::newRow("omelette grabbed") << 3 << omelette << "<P>You took a slice</P>"
                                      << "You grabbed one omelette!" << "Visited Giant Omelette";
    QTest::newRow("omelette guarded") << 3 << omelette << "<b>Sabre-X</b> growls at you"
                                      << "Cannot grab Free Omelette" << "Visited Giant Omelette";
    QTest::newRow("omelette guarded, other case")
        << 3 << omelette << "<B>SABRE-X</B> GROWLS" << "Cannot grab Free Omelette"
        << "Visited Giant Omelette";
    QTest::newRow("springs healed") << 5 << Springs + "?done" << "<P>All better</P>"
                                    << "Visiting Healing Spring" << "Visited Healing Spring";
    QTest::newRow("springs sorry") << 5 << Springs + "?done" << "Sorry, come back later"
                                   << "Cannot heal pet(s)" << "Visited Healing Spring";
    QTest::newRow("springs lower-case sorry is no marker")
        << 5 << Springs + "?done" << "sorry" << "Visiting Healing Spring"
        << "Visited Healing Spring";
    QTest::newRow("shrine visited") << 6 << Shrine + "?done" << "<P>A gift</P>"
                                    << "Visiting Coltzan's Shrine" << "Visited Coltzan's Shrine";
    QTest::newRow("shrine too soon")
        << 6 << Shrine + "?done"
        << "Maybe you should wait a while before visiting the shrine again...."
        << "The shrine didn't do anything" << "Visited Coltzan's Shrine";
    QTest::newRow("fruit machine spun") << 7 << FruitMachine + "?done" << "<P>Cherry</P>"
                                        << "Spinning Fruit Machine" << "Played Fruit Machine";
    QTest::newRow("fruit machine played already")
        << 7 << FruitMachine + "?done" << "You have already played today."
        << "Cannot spin Fruit Machine" << "Played Fruit Machine";
}

void tst_frmdaily::resultMarkers()
{
    QFETCH(int, chore);
    QFETCH(QString, resultPath);
    QFETCH(QString, resultText);
    QFETCH(QString, popup);
    QFETCH(QString, log);

    ScriptedGame game;
    setUpFreshDay(game);
    game.page(resultPath, body(resultText));
    game.page(Till, EmptyTill);
    tickOnly(game.window(), {chore, 8});
    game.run();

    // Either way the visit is logged and the run goes on to the next ticked chore.
    QCOMPARE(game.trace().last(), "load " + Till);
    QCOMPARE(game.popupAt("load " + Till), popup);
    QCOMPARE(game.log(), QStringList{log});
}

void tst_frmdaily::missingButtonsHandOver_data()
{
    QTest::addColumn<int>("chore");
    QTest::addColumn<QString>("pageWithoutButton");
    QTest::addColumn<QString>("popup"); // when the next chore's page arrives

    QTest::newRow("mediocrity spin") << 2 << Mediocrity << "Cannot spin Wheel of Mediocrity";
    QTest::newRow("mediocrity prize")
        << 2 << Mediocrity + "?spun" << "Cannot spin Wheel of Mediocrity";
    QTest::newRow("omelette") << 3 << Omelette << "";
    QTest::newRow("excitement spin") << 4 << Excitement << "Cannot spin wheel of Excitement";
    QTest::newRow("excitement prize")
        << 4 << Excitement + "?spun" << "Cannot spin Wheel of Excitement";
    QTest::newRow("springs") << 5 << Springs << "";
    QTest::newRow("shrine") << 6 << Shrine << "";
    QTest::newRow("fruit machine") << 7 << FruitMachine << "Error spinning wheel";
}

void tst_frmdaily::missingButtonsHandOver()
{
    QFETCH(int, chore);
    QFETCH(QString, pageWithoutButton);
    QFETCH(QString, popup);

    ScriptedGame game;
    setUpFreshDay(game);
    game.page(pageWithoutButton, body("<P>Come back tomorrow</P>"));
    game.page(Till, EmptyTill);
    tickOnly(game.window(), {chore, 8});
    game.window().show();
    const int left = game.window().x();
    game.run();

    QCOMPARE(game.trace().last(), "load " + Till);
    QCOMPARE(game.popupAt("load " + Till), popup);
    QVERIFY(game.log().isEmpty());
    QCOMPARE(game.window().x(), left);
}

void tst_frmdaily::wheelOwnPagesAreOnlyRecorded_data()
{
    QTest::addColumn<int>("chore");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("read");

    QTest::newRow("wheel1") << 2 << Mediocrity << false;
    QTest::newRow("wheeler1") << 4 << Excitement << false;
    QTest::newRow("freeom, for contrast") << 3 << Omelette << true;
}

void tst_frmdaily::wheelOwnPagesAreOnlyRecorded()
{
    QFETCH(int, chore);
    QFETCH(QString, path);
    QFETCH(bool, read);

    ScriptedGame game;
    setUpFreshDay(game);
    game.page(path, LoggedOutPage);
    tickOnly(game.window(), {chore});
    game.run();

    // The chore went on after its page arrived, so the load was recorded; the page itself was
    // neither captured nor checked for the logged-out notice.
    QCOMPARE(game.trace(), QStringList{"load " + path});
    QCOMPARE(game.window().tb->toPlainText() == QStringLiteral("Text1"), !read);
    QCOMPARE(game.messages().contains(LoggedOutMessage), read);
}

void tst_frmdaily::eventBeforeFirstRun_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("popup");

    QTest::newRow("a game page") << body("<P>Welcome</P>") << "";
    QTest::newRow("the logged-out notice") << LoggedOutPage << LoggedOutMessage + " (for 5000 ms)";
}

void tst_frmdaily::eventBeforeFirstRun()
{
    QFETCH(QString, page);
    QFETCH(QString, popup);

    ScriptedGame game;
    setUpFreshDay(game);
    game.page("/somewhere", page);
    game.window().show();
    game.loadByItself("/somewhere");

    QCOMPARE(game.window().tb->toPlainText(), testsupport::innerMarkup(page));
    QCOMPARE(ScriptedGame::popupText(), popup);
    QCOMPARE(game.trace(), QStringList{"load /somewhere"});
    QVERIFY(game.log().isEmpty());
    QVERIFY(game.window().step().isEmpty());
}

void tst_frmdaily::loggedOutPageEndsTheRun_data()
{
    QTest::addColumn<QList<int>>("chores");
    QTest::addColumn<QString>("loggedOutPath");
    QTest::addColumn<browser::LoadOutcome>("outcome"); // of the answer with the notice
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("recorded"); // the run's chores in the history

    using browser::LoadOutcome;
    const QStringList omeletteFailed = notChosen({1, 2}) + QStringList{"omelette failed"};
    const QStringList toOmeletteDone{"load " + Omelette, "press Grab some Omelette",
                                     "load " + Omelette + "?done"};
    QTest::newRow("the page a press loads")
        << QList<int>{3, 6, 8} << Omelette + "?done" << LoadOutcome::Loaded << toOmeletteDone
        << "om" << omeletteFailed;
    // The chore that waits for its own page must not go on to the next chore, whose messages
    // would replace the notice before the player has read it.
    QTest::newRow("a chore's own page")
        << QList<int>{3, 6, 8} << Omelette << LoadOutcome::Loaded << QStringList{"load " + Omelette}
        << "freeom" << omeletteFailed;
    // A refusal is read for the notice alone: the session has ended, which is no site failure.
    QTest::newRow("a chore's own page, refused")
        << QList<int>{3, 6, 8} << Omelette << LoadOutcome::Refused
        << QStringList{"load " + Omelette} << "freeom" << omeletteFailed;
    QTest::newRow("the page a press loads, asked to wait")
        << QList<int>{3, 6, 8} << Omelette + "?done" << LoadOutcome::Throttled << toOmeletteDone
        << "om" << omeletteFailed;
    QTest::newRow("a wheel's own page, refused")
        << QList<int>{2, 3} << Mediocrity << LoadOutcome::Refused
        << QStringList{"load " + Mediocrity} << "wheel1"
        << notChosen({1}) + QStringList{"mediocrity failed"};
}

void tst_frmdaily::loggedOutPageEndsTheRun()
{
    QFETCH(QList<int>, chores);
    QFETCH(QString, loggedOutPath);
    QFETCH(browser::LoadOutcome, outcome);
    QFETCH(QStringList, trace);
    QFETCH(QString, step);
    QFETCH(QStringList, recorded);
    ScriptedGame game;
    setUpFreshDay(game);
    game.page(loggedOutPath, LoggedOutPage);
    game.view().setLoadOutcome(QString::fromLatin1(ScriptedGame::Base) + loggedOutPath, outcome);
    tickOnly(game.window(), chores);
    game.window().show();
    const int left = game.window().x();
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);
    game.run();

    QCOMPARE(game.trace(), trace);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<frmdaily::RunEnd>(), frmdaily::RunEnd::LoggedOut);
    QCOMPARE(ended.at(0).at(1).toString(), LoggedOutMessage);
    QCOMPARE(game.window().x(), left);
    QCOMPARE(program().frmmsg().Label1->text(), LoggedOutMessage); // two lines
    QCOMPARE(ScriptedGame::popupText(), LoggedOutMessage + " (for 5000 ms)");
    QCOMPARE(game.messages().last(), LoggedOutMessage);
    QVERIFY(game.log().isEmpty());
    QCOMPARE(game.window().step(), step);
    // The chore whose turn it was keeps the notice; the chosen ones after it were not reached.
    const int failing = int(recorded.size());
    recorded.last() += QStringLiteral(" (%1)").arg(LoggedOutMessage.simplified());
    QCOMPARE(ended.at(0).at(2).toString(), LoggedOutMessage.simplified());
    compareRecordedRun(game.window(), recorded + afterTheEnd(failing, chores),
                       DailyRunEnd::LoggedOut);

    game.clock.advance(4999);
    QVERIFY(program().frmmsg().isVisible());
    game.clock.advance(1);
    QVERIFY(!program().frmmsg().isVisible());
}

void tst_frmdaily::failedPageEndsTheRun_data()
{
    QTest::addColumn<QList<int>>("chores");
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<browser::LoadOutcome>("outcome"); // TimedOut: the page never comes
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("recorded"); // the chores' results in the history, to the failed
    QTest::addColumn<int>("failing");          // the chore whose turn it was (1 to 8)

    const QString unreachable = QStringLiteral("Cannot reach the game site.");
    const QString noAnswer = QStringLiteral("The game site did not answer.");
    using browser::LoadOutcome;
    QTest::newRow("the bank's page, unreachable")
        << QList<int>{1, 3} << Bank << LoadOutcome::Unreachable << QStringList{}
        << QStringList{unreachable} << QStringList{"bank failed"} << 1;
    QTest::newRow("a press's page, site down")
        << QList<int>{3, 6} << Omelette + "?done" << LoadOutcome::Unavailable
        << QStringList{"load " + Omelette, "press Grab some Omelette", "load " + Omelette + "?done"}
        << QStringList{"The game site is having trouble. Please try again later."}
        << notChosen({1, 2}) + QStringList{"omelette failed"} << 3;
    // The wheel's own page is otherwise left to the chore that waits for it.
    QTest::newRow("a wheel's own page, unreachable")
        << QList<int>{2, 3} << Mediocrity << LoadOutcome::Unreachable << QStringList{}
        << QStringList{unreachable} << notChosen({1}) + QStringList{"mediocrity failed"} << 2;
    QTest::newRow("the wheel's prize page never comes")
        << QList<int>{2, 3} << Mediocrity + "?prize" << LoadOutcome::TimedOut
        << QStringList{"load " + Mediocrity, "press Spin Spin Spin the Wheel of Mediocrity!",
                       "load " + Mediocrity + "?spun", "press Collect your Prize"}
        << QStringList{noAnswer} << notChosen({1}) + QStringList{"mediocrity failed"} << 2;
    // What a refusal or a request to wait shows is no game page: nothing on it is pressed.
    const QString refused =
        QStringLiteral("The game site refused the page. Please try again later.");
    const QString askedToWait =
        QStringLiteral("The game site asks to wait. Please try again later.");
    QTest::newRow("a chore's own page, refused")
        << QList<int>{3, 6} << Omelette << LoadOutcome::Refused << QStringList{"load " + Omelette}
        << QStringList{refused} << notChosen({1, 2}) + QStringList{"omelette refused"} << 3;
    QTest::newRow("a press's page, asked to wait")
        << QList<int>{1, 3} << Bank + "?done" << LoadOutcome::Throttled
        << QStringList{"load " + Bank, "press Collect 37 NP of Interest!", "load " + Bank + "?done"}
        << QStringList{"Collected bank interest", askedToWait} << QStringList{"bank refused"} << 1;
    QTest::newRow("a wheel's own page, asked to wait")
        << QList<int>{2, 3} << Mediocrity << LoadOutcome::Throttled
        << QStringList{"load " + Mediocrity} << QStringList{askedToWait}
        << notChosen({1}) + QStringList{"mediocrity refused"} << 2;
    QTest::newRow("the till's page never comes")
        << QList<int>{1, 8} << Till << LoadOutcome::TimedOut
        << QStringList{"load " + Bank, "press Collect 37 NP of Interest!", "load " + Bank + "?done"}
        << QStringList{"Collected bank interest", noAnswer}
        << QStringList{"bank done 37 NP"} + notChosen({2, 3, 4, 5, 6, 7})
               + QStringList{"till failed"}
        << 8;
}

// A page that cannot be had ends the run where it stands: the window comes back, the log and
// the popup say why, and no later chore loads anything.
void tst_frmdaily::failedPageEndsTheRun()
{
    QFETCH(QList<int>, chores);
    QFETCH(QString, failingPath);
    QFETCH(browser::LoadOutcome, outcome);
    QFETCH(QStringList, trace);
    QFETCH(QStringList, log);
    QFETCH(QStringList, recorded);
    QFETCH(int, failing);

    ScriptedGame game;
    setUpFreshDay(game);
    const QString failingAddress = QString::fromLatin1(ScriptedGame::Base) + failingPath;
    if (outcome == browser::LoadOutcome::TimedOut)
        game.view().setUnanswered(failingAddress);
    else
        game.view().setLoadOutcome(failingAddress, outcome);
    tickOnly(game.window(), chores);
    game.window().show();
    const int left = game.window().x();

    // The run waits for the page in loops of its own: time moves on from there until the
    // popup has something to say of the failure.
    QTimer clockHand;
    QObject::connect(&clockHand, &QTimer::timeout, [&] {
        if (game.log().contains(log.last()))
            clockHand.stop();
        else
            game.clock.advance(1000);
    });
    clockHand.start(5);
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);
    game.run();

    QCOMPARE(game.trace(), trace);
    QCOMPARE(game.log(), log);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<frmdaily::RunEnd>(), frmdaily::RunEnd::SiteFailed);
    // The popup names the chore and says why in its own short words; the log as ever.
    const QString reason = log.last().section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
    const QString told = daily::choreFailureText(static_cast<daily::Chore>(failing - 1), reason);
    QCOMPARE(ended.at(0).at(1).toString(), told);
    QCOMPARE(ended.at(0).at(2).toString(), reason);
    QCOMPARE(game.window().x(), left);
    QCOMPARE(ScriptedGame::popupText(), told + " (for 5000 ms)");
    QCOMPARE(game.messages().last(), told);
    recorded.last() += QStringLiteral(" (%1)").arg(reason);
    compareRecordedRun(game.window(), recorded + afterTheEnd(failing, chores),
                       DailyRunEnd::SiteFailed);
    QCoreApplication::processEvents();
    QCOMPARE(game.trace(), trace);
}

void tst_frmdaily::failedChorePageGoesOn_data()
{
    QTest::addColumn<QString>("failingPath");
    QTest::newRow("the chore's own page") << Omelette;
    QTest::newRow("the page of its press") << Omelette + "?done";
}

// An error status of one chore's page is that chore's failure alone: it is recorded with its
// reason and the next ticked chore runs, to a run that goes through every chore and says a
// page failed.
void tst_frmdaily::failedChorePageGoesOn()
{
    QFETCH(QString, failingPath);
    ScriptedGame game;
    setUpFreshDay(game);
    game.view().setLoadOutcome(QString::fromLatin1(ScriptedGame::Base) + failingPath,
                               browser::LoadOutcome::ServerError);
    tickOnly(game.window(), {3, 6});
    game.window().show();
    const int left = game.window().x();
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);
    game.run();

    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<frmdaily::RunEnd>(), frmdaily::RunEnd::ChorePageFailed);
    QCOMPARE(game.window().x(), left);
    QVERIFY(game.trace().contains("load " + Shrine));
    QCOMPARE(game.log().first(), "The game site is having trouble. Please try again later.");
    compareRecordedRun(game.window(),
                       notChosen({1, 2})
                           + QStringList{"omelette failed (The game site is having trouble.)"}
                           + notChosen({4, 5}) + QStringList{"shrine done"} + notChosen({7, 8}),
                       DailyRunEnd::Completed);
}

// A page that did not come may have needed a host the views keep away from: the log and the
// run's record name the hosts and the setting that allows one; the popup keeps its short words.
void tst_frmdaily::failedPageNamesTheBlockedHosts()
{
    ScriptedGame game;
    setUpFreshDay(game);
    const QString bank = QString::fromLatin1(ScriptedGame::Base) + Bank;
    game.view().setLoadOutcome(bank, browser::LoadOutcome::Unreachable);
    game.view().setBlockedHosts(bank, {"pictures.example.net"});
    tickOnly(game.window(), {1, 3});
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);
    game.run();
    QTRY_COMPARE(ended.count(), 1);

    const QString note = QStringLiteral("Pawtend kept the page from loading from "
                                        "pictures.example.net. If the game needs one of them, "
                                        "add it to Settings/AllowedHosts.");
    QVERIFY2(game.log().last().endsWith(note), qPrintable(game.log().last()));
    QVERIFY(ended.at(0).at(2).toString().endsWith(note));
    QVERIFY(!ended.at(0).at(1).toString().contains(QLatin1String("AllowedHosts")));
}

void tst_frmdaily::logGrowsOverRunsAndReopeningEmptiesIt()
{
    const QStringList oneRun = {"Collected bank interest", "Visited Giant Omelette",
                                "Visited Healing Spring",  "Visited Coltzan's Shrine",
                                "Played Fruit Machine",    "Collected shop till"};
    ScriptedGame game;
    setUpFreshDay(game);
    game.run();
    game.window().Check2->setChecked(false);
    game.run();
    QCOMPARE(game.log(), oneRun + oneRun);

    QPointer<frmdaily> closed = &game.window();
    closed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());

    frmdaily& reopened = game.window();
    QVERIFY(game.log().isEmpty());
    QVERIFY(reopened.Check2->isChecked());
    QVERIFY(reopened.step().isEmpty());
    QCOMPARE(reopened.savedLeft(), 0);
    QVERIFY(reopened.tb2->toPlainText().isEmpty());
}

void tst_frmdaily::lateEventActsUnderTheLastWord_data()
{
    QTest::addColumn<QList<int>>("chores");
    QTest::addColumn<QString>("lastWord");
    QTest::addColumn<QString>("latePath");
    QTest::addColumn<QStringList>("lateTrace");
    QTest::addColumn<QStringList>("lateLog");

    QTest::newRow("till2") << QList<int>{8} << "till2" << Till + "&done"
                           << QStringList{"load " + Till + "&done"}
                           << QStringList{"Collected shop till"};
    // The hand-over runs the chain on from chore 2, which now has the omelette ticked.
    QTest::newRow("collected") << QList<int>{1} << "collected" << Bank + "?done"
                               << QStringList{"load " + Bank + "?done", "load " + Omelette,
                                              "press Grab some Omelette",
                                              "load " + Omelette + "?done"}
                               << QStringList{"Visited Giant Omelette"};
}

void tst_frmdaily::lateEventActsUnderTheLastWord()
{
    QFETCH(QList<int>, chores);
    QFETCH(QString, lastWord);
    QFETCH(QString, latePath);
    QFETCH(QStringList, lateTrace);
    QFETCH(QStringList, lateLog);

    ScriptedGame game;
    setUpFreshDay(game);
    tickOnly(game.window(), chores);
    game.run();
    QCOMPARE(game.window().step(), lastWord);
    const QStringList logAfterRun = game.log();
    const int left = game.window().x();

    game.window().Check3->setChecked(true);
    game.clearTrace();
    game.loadByItself(latePath);
    QCOMPARE(game.trace(), lateTrace);
    QCOMPARE(game.log(), logAfterRun + lateLog);
    QCOMPARE(game.window().x(), left); // EndRun again, back to the same place
    QVERIFY(!program().frmmsg().isVisible());
}

void tst_frmdaily::failedPressIsReported()
{
    ScriptedGame game;
    setUpFreshDay(game);
    tickOnly(game.window(), {1});
    game.window().show();
    game.view().failNextActions({browser::ViewStatus{70, QStringLiteral("Permission denied")}});

    MessageBoxCloser boxes;
    game.run();

    QCOMPARE(boxes.texts, QStringList{"70 - Permission denied"});
    QCOMPARE(game.trace(), QStringList{"load " + Bank});
}

// A run nobody watches cannot have a message box answered: the refused press ends the run,
// told in the log, and no later chore starts.
void tst_frmdaily::refusedPressEndsTheRunWhenToldTo()
{
    ScriptedGame game;
    setUpFreshDay(game);
    tickOnly(game.window(), {1, 3});
    game.window().endRunOnRefusedPress();
    game.view().failNextActions({browser::ViewStatus{70, QStringLiteral("Permission denied")}});
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);

    MessageBoxCloser boxes;
    game.run();
    QCoreApplication::processEvents();

    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(game.trace(), QStringList{"load " + Bank});
    QCOMPARE(game.log(), QStringList({"Collected bank interest", "70 - Permission denied"}));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<frmdaily::RunEnd>(), frmdaily::RunEnd::PressRefused);
    QCOMPARE(ended.at(0).at(1).toString(),
             QStringLiteral("Collect Bank Interest failed:\r\n70 - Permission denied"));
    QCOMPARE(ended.at(0).at(2).toString(), QStringLiteral("70 - Permission denied"));
    compareRecordedRun(game.window(),
                       QStringList{"bank refused (70 - Permission denied)"}
                           + afterTheEnd(1, {1, 3}),
                       DailyRunEnd::PressRefused);
}

// The chores as the command line names them: by name in any case, or by number in run order.
void tst_frmdaily::choresByNameOrNumber_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("chore"); // -1: none
    QTest::newRow("first by number") << "1" << 0;
    QTest::newRow("last by number") << "8" << 7;
    QTest::newRow("number before the first") << "0" << -1;
    QTest::newRow("number after the last") << "9" << -1;
    QTest::newRow("by name") << "shrine" << 5;
    QTest::newRow("name in other case") << "FruitMachine" << 6;
    QTest::newRow("unknown name") << "lottery" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_frmdaily::choresByNameOrNumber()
{
    QFETCH(QString, written);
    QFETCH(int, chore);
    const std::optional<daily::Chore> named = daily::choreNamed(written);
    QCOMPARE(named ? static_cast<int>(*named) : -1, chore);
    for (int index = 0; index < daily::ChoreCount; ++index) {
        const auto each = static_cast<daily::Chore>(index);
        QCOMPARE(daily::choreNamed(daily::choreName(each)), std::optional(each));
    }
}

void tst_frmdaily::closingDuringARunStopsIt()
{
    ScriptedGame game;
    setUpFreshDay(game);
    QPointer<frmdaily> window = &game.window();
    game.onServe(Omelette, [&] { window->close(); });
    window->show();
    window->XpBs1_Click();
    platform::waitUntil(window, [] { return false; }); // until the closed window is gone

    QVERIFY(window.isNull());
    QCOMPARE(game.trace().last(), "load " + Omelette);
    const QStringList traceAtClose = game.trace();
    QCoreApplication::processEvents();
    QCOMPARE(game.trace(), traceAtClose);

    // The next one starts fresh.
    QVERIFY(game.log().isEmpty());
    QVERIFY(game.window().step().isEmpty());
}

// Each chore hands over one result, which the history records as the chore ends; the chores
// not ticked are recorded as not chosen.
void tst_frmdaily::choreResultsAreRecorded_data()
{
    QTest::addColumn<int>("chore");
    QTest::addColumn<QString>("path"); // a page that differs from a fresh day's; "" for none
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("recorded");

    const QString comeBack = body("<P>Come back tomorrow</P>");
    QTest::newRow("bank, 37") << 1 << "" << "" << "bank done 37 NP";
    QTest::newRow("bank, 1,234") << 1 << Bank << form(submit("Collect 1,234 NP of Interest!"))
                                 << "bank done 1234 NP";
    QTest::newRow("bank, no interest")
        << 1 << Bank << comeBack << "bank nothing-to-do (No bank interest)";
    QTest::newRow("mediocrity, the prize as the view reads it")
        << 2 << Mediocrity + "?prize" << prizePage("a Grarrl Keyring")
        << "mediocrity done \"a Grarrl Keyring\"";
    QTest::newRow("mediocrity, the prize as the game writes it")
        << 2 << Mediocrity + "?prize"
        << body("<center><img src=x width=150 height=150 border=1><p><b>50 NP</b></center>")
        << "mediocrity done 50 NP \"50 NP\""; // a prize paid in NP counts as NP
    QTest::newRow("mediocrity, a prize page naming no prize") << 2 << "" << "" << "mediocrity done";
    QTest::newRow("mediocrity, no spin button")
        << 2 << Mediocrity << comeBack
        << "mediocrity nothing-to-do (Cannot spin Wheel of Mediocrity)";
    QTest::newRow("mediocrity, no prize button")
        << 2 << Mediocrity + "?spun" << comeBack
        << "mediocrity nothing-to-do (Cannot spin Wheel of Mediocrity)";
    QTest::newRow("excitement, the prize refused")
        << 4 << Excitement + "?prize" << body("<P>Oops! Something has gone wrong.</P>")
        << "excitement refused (Cannot spin Wheel of Excitement)";
    QTest::newRow("excitement, the prize")
        << 4 << Excitement + "?prize" << prizePage("1,000 NP &amp; a Glowing Stone")
        << "excitement done \"1,000 NP & a Glowing Stone\"";
    QTest::newRow("omelette grabbed") << 3 << "" << "" << "omelette done";
    QTest::newRow("omelette guarded")
        << 3 << Omelette + "?done" << body("<b>Sabre-X</b> growls at you")
        << "omelette nothing-to-do (Cannot grab Free Omelette)";
    QTest::newRow("omelette without its button")
        << 3 << Omelette << comeBack << "omelette nothing-to-do";
    QTest::newRow("springs healed") << 5 << "" << "" << "springs done";
    QTest::newRow("springs sorry") << 5 << Springs + "?done" << body("Sorry, come back later")
                                   << "springs nothing-to-do (Cannot heal pet(s))";
    QTest::newRow("shrine visited") << 6 << "" << "" << "shrine done";
    QTest::newRow("fruit machine played already")
        << 7 << FruitMachine + "?done" << body("You have already played today.")
        << "fruitmachine nothing-to-do (Cannot spin Fruit Machine)";
    QTest::newRow("till, 1,234") << 8 << "" << "" << "till done 1234 NP";
    QTest::newRow("till, empty") << 8 << Till << EmptyTill << "till nothing-to-do (No shop till)";
    // Money the page shows but will not give is worth asking for again.
    QTest::newRow("till without its Withdraw button")
        << 8 << Till << body("<P>You currently have <B>50 NP</B> in your till.</P>")
        << "till failed (The till page has no Withdraw button.)";
}

void tst_frmdaily::choreResultsAreRecorded()
{
    QFETCH(int, chore);
    QFETCH(QString, path);
    QFETCH(QString, page);
    QFETCH(QString, recorded);

    ScriptedGame game;
    setUpFreshDay(game);
    game.press(Bank, "Collect 1,234 NP of Interest!", Bank + "?done");
    if (!path.isEmpty())
        game.page(path, page);
    tickOnly(game.window(), {chore});
    game.run();

    QStringList expected = notChosen({1, 2, 3, 4, 5, 6, 7, 8});
    expected[chore - 1] = recorded;
    compareRecordedRun(game.window(), expected, DailyRunEnd::Completed);
}

void tst_frmdaily::runIsRecordedWithItsAccountAndWatcher_data()
{
    QTest::addColumn<history::StartedBy>("startedBy");
    QTest::newRow("from the window") << history::StartedBy::Window;
    QTest::newRow("from the desktop's scheduler") << history::StartedBy::Scheduled;
    QTest::newRow("typed by hand") << history::StartedBy::ByHand;
}

void tst_frmdaily::runIsRecordedWithItsAccountAndWatcher()
{
    QFETCH(history::StartedBy, startedBy);
    ScriptedGame game; // which forgets the account when it goes
    account::session().AccountUser = QStringLiteral("demo");
    tickOnly(game.window(), {});
    game.window().setStartedBy(startedBy);
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    game.run();

    const history::DailyRunRecord recorded = testsupport::lastRecordedRun();
    QCOMPARE(recorded.account, QStringLiteral("demo"));
    QCOMPARE(recorded.startedBy, std::optional(startedBy));
    QVERIFY(recorded.startedAt >= before);
    QCOMPARE(describe(recorded), notChosen({1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(recorded.end, std::optional(DailyRunEnd::Completed));
}

// What the player recorded is kept, and the run is told; a history that cannot be had at all
// does not keep the run from doing its chores.
void tst_frmdaily::historyThatCannotBeUsedIsToldAndTheRunGoesOn_data()
{
    QTest::addColumn<bool>("folderIsAFile"); // else the file is no database
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("damaged: moved aside") << false << "was damaged" << true;
    QTest::newRow("its folder cannot be made") << true << "cannot be used" << false;
}

void tst_frmdaily::historyThatCannotBeUsedIsToldAndTheRunGoesOn()
{
    QFETCH(bool, folderIsAFile);
    QFETCH(QString, told);
    QFETCH(bool, recorded);

    const testsupport::OwnDataFolder data;
    const QString damaged = QStringLiteral("not a database, and never was");
    if (!folderIsAFile)
        QVERIFY(QDir().mkpath(data.path() + "/Pawtend"));
    QFile file(data.path() + (folderIsAFile ? "/Pawtend" : "/Pawtend/history.sqlite"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged.toUtf8());
    file.close();
    // Opened afresh in this folder, and again in the test's own after it.
    history::closeRunHistory();
    const auto reopen = qScopeGuard([] { history::closeRunHistory(); });

    ScriptedGame game;
    setUpFreshDay(game);
    tickOnly(game.window(), {1});
    QSignalSpy ended(&game.window(), &frmdaily::runEnded);
    game.run();

    QCOMPARE(game.log().size(), 2);
    QVERIFY2(game.log().at(0).contains(told), qPrintable(game.log().at(0)));
    QCOMPARE(game.log().at(1), QStringLiteral("Collected bank interest"));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<frmdaily::RunEnd>(), frmdaily::RunEnd::Completed);
    const QStringList results = QStringList{"bank done 37 NP"} + notChosen({2, 3, 4, 5, 6, 7, 8});
    QCOMPARE(describe(game.window().lastRun().results()), results);
    QCOMPARE(game.window().lastRun().historyId().has_value(), recorded);
    if (recorded) {
        compareRecordedRun(game.window(), results, DailyRunEnd::Completed);
        const QStringList kept =
            QDir(data.path() + "/Pawtend").entryList({"history.sqlite.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile keptFile(data.path() + "/Pawtend/" + kept.first());
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(keptFile.readAll()), damaged);
    }
    // The next run has nothing more to be told.
    game.clearTrace();
    game.run();
    QCOMPARE(game.log().size(), 3);
    QCOMPARE(game.log().at(2), QStringLiteral("Collected bank interest"));
}

QTEST_MAIN(tst_frmdaily)
#include "tst_frmdaily.moc"
