#include "daily/DailyChores.h"
#include "desktop/Twips.h"
#include "game/PageDriver.h"
#include "history/RunHistory.h"
#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "unattended/RunNotice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>

using shell::frmmsg;

class tst_frmmsg : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void messageGoesToOneLabel_data();
    void messageGoesToOneLabel();
    void directWriteReplacesOnlyTheOneLineText();
    void programsOwnTextsFitWhole();

    void countdown_data();
    void countdown();

    void mainWindowIsOffWhileAMessageShows();
    void noMainWindowIsCreated();

    void barSweepsBetweenItsEnds();
    void barRunsHiddenAndIgnoresMessages();
    void barIsWhereItsStepsBringItWhenShown_data();
    void barIsWhereItsStepsBringItWhenShown();

    void closeLinkHidesAndUnderlinesOnHover();
    void centredOnFirstShowOnly();

private:
    frmmsg& popup() { return program().frmmsg(); }
    std::unique_ptr<platform::ManualClock> clock_;
};

void tst_frmmsg::init()
{
    // Before the popup exists, so that its timers run on test time.
    clock_ = std::make_unique<platform::ManualClock>();
}

void tst_frmmsg::cleanup()
{
    program().reset();
    clock_.reset();
}

// What the program words itself for the end of a Daily To Dos run is shown whole in the popup
// as specified (its size and its labels' fonts): every chore's failure with every failure of
// the site's, and the run's tally with the chore not done, or with how many were not.
void tst_frmmsg::programsOwnTextsFitWhole()
{
    QStringList texts;
    for (int index = 0; index < daily::ChoreCount; ++index) {
        const auto chore = static_cast<daily::Chore>(index);
        for (browser::LoadOutcome outcome :
             {browser::LoadOutcome::Refused, browser::LoadOutcome::Throttled,
              browser::LoadOutcome::ServerError, browser::LoadOutcome::Unreachable,
              browser::LoadOutcome::TimedOut})
            texts.append(daily::choreFailureText(chore, game::siteFailureReason(outcome)));
        texts.append(unattended::popupTally(
            {{daily::choreName(daily::Chore::Bank), history::ChoreOutcome::Done, 99999, {}, {}},
             {daily::choreName(chore), history::ChoreOutcome::Failed, {}, {}, {}}}));
    }
    texts.append(unattended::popupTally(
        {{daily::choreName(daily::Chore::Till), history::ChoreOutcome::Done, 1999999, {}, {}}}));
    QList<history::ChoreResult> noneDone;
    for (int index = 0; index < daily::ChoreCount; ++index)
        noneDone.append({daily::choreName(static_cast<daily::Chore>(index)),
                         history::ChoreOutcome::NotReached,
                         {},
                         {},
                         {}});
    texts.append(unattended::popupTally(noneDone));
    const QRect panel = popup().Frame1->rect();
    for (const QString& text : std::as_const(texts)) {
        popup().showmsg(text);
        for (const QLabel* label : {popup().Label1, popup().Label4}) {
            if (label->text().isEmpty())
                continue;
            QVERIFY2(panel.contains(label->geometry()),
                     qPrintable(QStringLiteral("%1 stands out of the popup at %2,%3 %4x%5")
                                    .arg(text)
                                    .arg(label->x())
                                    .arg(label->y())
                                    .arg(label->width())
                                    .arg(label->height())));
        }
    }
}

void tst_frmmsg::messageGoesToOneLabel_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("plain") << "Checking Account..." << false;
    QTest::newRow("CR LF") << "Vantry's Pawtend\r\nVersion 1.0" << true;
    QTest::newRow("CR LF alone") << "\r\n" << true;
    QTest::newRow("lone LF") << "one\ntwo" << false;
    QTest::newRow("lone CR") << "one\rtwo" << false;
    QTest::newRow("LF CR is no pair") << "one\n\rtwo" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("markup shown as text") << "<b>Hi</b> &amp;" << false;
}

void tst_frmmsg::messageGoesToOneLabel()
{
    QFETCH(QString, msg);
    QFETCH(bool, multiLine);
    popup().showmsg(QStringLiteral("an earlier message\r\nin two lines"));
    popup().showmsg(msg);

    QVERIFY(popup().isVisible());
    QCOMPARE(popup().Label1->text(), multiLine ? msg : QString());
    QCOMPARE(popup().Label4->text(), multiLine ? QString() : msg);
    QCOMPARE(popup().Label4->textFormat(), Qt::PlainText);
    QCOMPARE(popup().Label1->textFormat(), Qt::PlainText);

    popup().hidemsg();
    QVERIFY(!popup().isVisible());
    QCOMPARE(popup().Label1->text(), QString());
    QCOMPARE(popup().Label4->text(), QString());
}

void tst_frmmsg::directWriteReplacesOnlyTheOneLineText()
{
    popup().timemsg(QStringLiteral("Logging in..."), 3000);
    const int narrow = popup().Label4->width();
    popup().Label4->setText(QStringLiteral("Entering a much longer username..."));
    QVERIFY(popup().Label4->width() > narrow); // anchored left, grows with its text
    QVERIFY(popup().isVisible());
    QVERIFY(popup().Timer1.isActive());
    clock_->advance(3000);
    QVERIFY(!popup().isVisible());
}

// Each step: "show <text>", "time <ms> <text>", "hide", "close", "wait <ms>",
// "expect <text>" (shown with that text), "expect hidden", "countdown on" / "countdown off".
void tst_frmmsg::countdown_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("timemsg hides after its time, once")
        << QStringList{"time 2000 A",   "wait 1999", "expect A",   "wait 1",  "expect hidden",
                       "countdown off", "show B",    "wait 60000", "expect B"};
    QTest::newRow("showmsg leaves no countdown")
        << QStringList{"show A", "countdown off", "wait 60000", "expect A"};
    QTest::newRow("showmsg over a timed message is hidden by the earlier countdown")
        << QStringList{"time 2000 A", "wait 1500", "show B", "expect B",
                       "wait 499",    "expect B",  "wait 1", "expect hidden"};
    QTest::newRow("timemsg over a timed message gets its full time")
        << QStringList{"time 2000 A", "wait 1500", "time 1000 B",   "wait 999",
                       "expect B",    "wait 1",    "expect hidden", "countdown off"};
    QTest::newRow("close leaves the countdown running for the next message")
        << QStringList{"time 3000 A",   "wait 1000", "close",     "expect hidden", "countdown on",
                       "show B",        "wait 1999", "expect B",  "wait 1",        "expect hidden",
                       "countdown off", "show C",    "wait 5000", "expect C"};
    QTest::newRow("hidemsg leaves the countdown running") << QStringList{
        "time 2000 A", "hide", "countdown on", "show B", "wait 2000", "expect hidden"};
    // What is told of an ended action (a run's tally) leaves the bar to the player.
    QTest::newRow("told: the bar stays on, gone after its time")
        << QStringList{"bar on",    "tell 2000 A", "expect A", "bar on",        "countdown off",
                       "wait 1999", "expect A",    "wait 1",   "expect hidden", "bar on"};
    QTest::newRow("told over a timed message: waits for it to go") << QStringList{
        "bar on",   "time 5000 A", "tell 2000 B", "expect A", "bar off", "wait 5000",
        "expect B", "bar on",      "wait 1999",   "expect B", "wait 1",  "expect hidden"};
    QTest::newRow("told over a message: comes when it is closed")
        << QStringList{"show A", "tell 2000 B", "wait 60000", "expect A",
                       "close",  "expect B",    "wait 2000",  "expect hidden"};
    QTest::newRow("a message over a told one takes the bar; the told time ends nothing")
        << QStringList{"bar on", "tell 2000 A", "show B", "bar off", "wait 60000", "expect B"};
    QTest::newRow("a message shown while a told one waits drops it")
        << QStringList{"show A", "tell 2000 B", "show C", "hide", "expect hidden"};
    QTest::newRow("told over a told one: the new one gets its full time")
        << QStringList{"tell 2000 A", "wait 1500", "tell 2000 B",  "wait 1999",
                       "expect B",    "wait 1",    "expect hidden"};
}

void tst_frmmsg::countdown()
{
    QFETCH(QStringList, steps);
    for (const QString& step : steps) {
        const QString verb = step.section(' ', 0, 0);
        const QString rest = step.section(' ', 1);
        if (verb == "show") {
            popup().showmsg(rest);
        } else if (verb == "time") {
            popup().timemsg(rest.section(' ', 1), rest.section(' ', 0, 0).toInt());
        } else if (verb == "tell") {
            popup().tellmsg(rest.section(' ', 1), rest.section(' ', 0, 0).toInt());
        } else if (verb == "bar") {
            QVERIFY2(program().Form1().isEnabled() == (rest == "on"), qPrintable(step));
        } else if (verb == "hide") {
            popup().hidemsg();
        } else if (verb == "close") {
            QTest::mouseClick(popup().Label2, Qt::LeftButton);
        } else if (verb == "wait") {
            clock_->advance(rest.toInt());
        } else if (step == "expect hidden") {
            QVERIFY2(!popup().isVisible(), qPrintable(step));
            QCOMPARE(popup().Label4->text(), QString());
        } else if (verb == "expect") {
            QVERIFY2(popup().isVisible(), qPrintable(step));
            QCOMPARE(popup().Label4->text(), rest);
        } else if (verb == "countdown") {
            QVERIFY2(popup().Timer1.isActive() == (rest == "on"), qPrintable(step));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void tst_frmmsg::mainWindowIsOffWhileAMessageShows()
{
    shell::Form1& main = program().Form1();
    QVERIFY(main.isEnabled());
    popup().showmsg(QStringLiteral("Checking Account..."));
    QVERIFY(!main.isEnabled());
    popup().timemsg(QStringLiteral("You are logged in."), 1000);
    QVERIFY(!main.isEnabled());
    // Not counted: one hide after two messages switches it back on.
    popup().hidemsg();
    QVERIFY(main.isEnabled());

    popup().showmsg(QStringLiteral("again"));
    popup().hidemsg();
    popup().hidemsg(); // already hidden: still switches it on
    QVERIFY(main.isEnabled());

    popup().timemsg(QStringLiteral("timed"), 1000);
    clock_->advance(1000);
    QVERIFY(main.isEnabled());
}

void tst_frmmsg::noMainWindowIsCreated()
{
    popup().showmsg(QStringLiteral("Starting..."));
    popup().hidemsg();
    QVERIFY(!program().hasForm1());
}

void tst_frmmsg::barSweepsBetweenItsEnds()
{
    frmmsg& p = popup();
    QCOMPARE(p.barLeft(), 2400.0);
    QVERIFY(p.animate1.isActive());

    // The first tick turns the bar at once; then 16 ticks to each end, resting one tick there.
    QList<double> expected{2400};
    for (int left = 2250; left >= 0; left -= 150)
        expected.append(left);
    for (int left = 150; left <= 2400; left += 150)
        expected.append(left);
    expected.append(2250);

    for (double left : expected) {
        clock_->advance(50);
        QCOMPARE(p.barLeft(), left);
        QVERIFY(p.animate1.isActive() != p.animate2.isActive());
        QCOMPARE(p.pic->x(), desktop::twipsToPixels(left));
    }
}

void tst_frmmsg::barRunsHiddenAndIgnoresMessages()
{
    frmmsg& p = popup();
    clock_->advance(50 * 5);
    QVERIFY(!p.isVisible());
    QCOMPARE(p.barLeft(), 1800.0);
    p.showmsg(QStringLiteral("Visiting bank..."));
    p.timemsg(QStringLiteral("Done"), 1000);
    QCOMPARE(p.barLeft(), 1800.0);
    QVERIFY(p.animate2.isActive());
    clock_->advance(50);
    QCOMPARE(p.barLeft(), 1650.0);
}

namespace {

struct BarState {
    double left;
    bool rightward;
};

// Where the bar is after `ticks` 50 ms steps from its creation: the first tick turns it at the
// right end; from there it goes round 32 ticks, 16 to the left end and 16 back.
BarState barAfter(qint64 ticks)
{
    if (ticks == 0)
        return {2400, true};
    const qint64 inCycle = (ticks - 1) % 32;
    if (inCycle < 16)
        return {2400.0 - 150 * inCycle, false};
    return {150.0 * (inCycle - 16), true};
}

} // namespace

// Hidden for a while (its timers held), then shown: the bar stands where a step every 50 ms
// since its creation has brought it, and steps on at the same moments.
void tst_frmmsg::barIsWhereItsStepsBringItWhenShown_data()
{
    QTest::addColumn<int>("hiddenMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("just before the first tick") << 49;
    QTest::newRow("on the first tick") << 50;
    QTest::newRow("at the left end") << 17 * 50;
    QTest::newRow("between ticks") << 1025;
    QTest::newRow("past one cycle") << 34 * 50 + 10;
    QTest::newRow("an hour and a bit") << 3600000 + 7 * 50 + 30;
}

void tst_frmmsg::barIsWhereItsStepsBringItWhenShown()
{
    QFETCH(int, hiddenMs);
    frmmsg& p = popup();
    const auto expectBar = [&](qint64 ms) {
        const BarState expected = barAfter(ms / 50);
        QCOMPARE(p.barLeft(), expected.left);
        QCOMPARE(p.pic->x(), desktop::twipsToPixels(expected.left));
        QCOMPARE(p.animate1.isActive(), expected.rightward);
        QCOMPARE(p.animate2.isActive(), !expected.rightward);
    };

    clock_->advance(hiddenMs);
    p.showmsg(QStringLiteral("Visiting bank..."));
    QCOMPARE(p.pic->x(), desktop::twipsToPixels(barAfter(hiddenMs / 50).left)); // before reading
    expectBar(hiddenMs);

    // Shown, it steps on the 50 ms schedule it kept while hidden.
    const int toNextTick = 50 - hiddenMs % 50;
    if (toNextTick > 1) {
        clock_->advance(toNextTick - 1);
        expectBar(hiddenMs + toNextTick - 1);
    }
    clock_->advance(1);
    expectBar(hiddenMs + toNextTick);
    clock_->advance(20 * 50);
    expectBar(hiddenMs + toNextTick + 20 * 50);

    // Hidden and shown again.
    p.hidemsg();
    const qint64 shownAgainAt = hiddenMs + toNextTick + 20 * 50 + 2345;
    clock_->advance(2345);
    p.timemsg(QStringLiteral("Done"), 5000);
    expectBar(shownAgainAt);
    clock_->advance(50);
    expectBar(shownAgainAt + 50);
}

void tst_frmmsg::closeLinkHidesAndUnderlinesOnHover()
{
    frmmsg& p = popup();
    p.showmsg(QStringLiteral("About"));
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QVERIFY(!p.Label2->font().underline());

    QTest::mouseMove(p.Label2);
    QTRY_VERIFY(p.Label2->font().underline());
    // Over another control of the panel: not its free area, the highlight stays.
    QTest::mouseMove(p.lblProductName);
    QTest::mouseMove(p.Label2);
    QTest::mouseMove(p.lblProductName);
    QVERIFY(p.Label2->font().underline());
    QTest::mouseMove(p.Frame1, QPoint(p.Frame1->width() - 3, p.Frame1->height() - 3));
    QTRY_VERIFY(!p.Label2->font().underline());

    QTest::mouseClick(p.Label2, Qt::LeftButton);
    QVERIFY(!p.isVisible());
}

void tst_frmmsg::centredOnFirstShowOnly()
{
    frmmsg& p = popup();
    QVERIFY(
        p.windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    QCOMPARE(p.size(), QSize(216, 111));
    p.showmsg(QStringLiteral("first"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(qAbs(p.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(p.geometry().center().y() - screen.center().y()) <= 1);

    const QPoint first = p.pos();
    p.hidemsg();
    p.move(first + QPoint(40, 40)); // wherever it is now, a new message leaves it there
    p.showmsg(QStringLiteral("second"));
    QCOMPARE(p.pos(), first + QPoint(40, 40));
}

QTEST_MAIN(tst_frmmsg)
#include "tst_frmmsg.moc"
