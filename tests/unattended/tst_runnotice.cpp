#include "unattended/RunNotice.h"

#include <QTest>

using history::ChoreOutcome;
using history::ChoreResult;
using unattended::RunFailure;
using Urgency = desktop::NotificationUrgency;

Q_DECLARE_METATYPE(std::optional<RunFailure>)
Q_DECLARE_METATYPE(Urgency)
Q_DECLARE_METATYPE(ChoreResult)

// What the desktop is told of an unattended run, from the run's results; the notification as
// the real notification server takes it is tested end to end in tst_daily_command.
class tst_runnotice : public QObject {
    Q_OBJECT
private slots:
    void sumsTheRunUp_data();
    void sumsTheRunUp();
    void aLineForEachChoreAndTheTally_data();
    void aLineForEachChoreAndTheTally();
};

void tst_runnotice::sumsTheRunUp_data()
{
    QTest::addColumn<QList<ChoreResult>>("results");
    QTest::addColumn<QStringList>("doneEarlier");
    QTest::addColumn<std::optional<RunFailure>>("failure");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<Urgency>("urgency");

    const QList<ChoreResult> mixed = {
        {"bank", ChoreOutcome::Done, 1221, {}, {}},
        {"mediocrity", ChoreOutcome::NothingToDo, {}, {}, {}},
        {"omelette", ChoreOutcome::Done, {}, {}, {}},
        {"excitement", ChoreOutcome::NothingToDo, {}, {}, "Cannot spin wheel of Excitement"},
        {"shrine", ChoreOutcome::Refused, {}, {}, {}},
        {"till", ChoreOutcome::Done, 50, {}, {}},
    };
    const std::optional<RunFailure> completed;
    QTest::newRow("every chore done, NP grouped")
        << QList<ChoreResult>{{"bank", ChoreOutcome::Done, 1221, {}, {}},
                              {"till", ChoreOutcome::Done, 1000050, {}, {}}}
        << QStringList{} << completed << "Daily To Dos: 2 done, 1,001,271 NP" << ""
        << Urgency::Normal;
    QTest::newRow("each chore not done, with why")
        << mixed << QStringList{} << completed << "Daily To Dos: 3 done, 1,271 NP"
        << "Wheel of Mediocrity: nothing to do\nWheel of Excitement: nothing to do: Cannot spin "
           "wheel of Excitement\nColtzan's Shrine: refused"
        << Urgency::Normal;
    QTest::newRow("chores left out as done earlier")
        << QList<ChoreResult>{{"till", ChoreOutcome::Done, 20, {}, {}}}
        << QStringList{"bank", "shrine"} << completed << "Daily To Dos: 1 done, 20 NP"
        << "Done earlier today: Collect Bank Interest, Coltzan's Shrine" << Urgency::Normal;
    QTest::newRow("nothing due") << QList<ChoreResult>{} << QStringList{"bank"} << completed
                                 << "Daily To Dos: nothing due today"
                                 << "Done earlier today: Collect Bank Interest" << Urgency::Low;
    QTest::newRow("failed before any chore")
        << QList<ChoreResult>{} << QStringList{}
        << std::optional(RunFailure{"Login needed", "the game site refused the password."})
        << "Daily To Dos: Login needed" << "The game site refused the password."
        << Urgency::Critical;
    QTest::newRow("failed halfway: what it did before")
        << QList<ChoreResult>{{"bank", ChoreOutcome::Done, 7, {}, {}},
                              {"mediocrity",
                               ChoreOutcome::Failed,
                               {},
                               {},
                               "The game site did not answer."},
                              {"omelette", ChoreOutcome::NotReached, {}, {}, {}},
                              {"till", ChoreOutcome::NotReached, {}, {}, {}}}
        << QStringList{"bank"}
        << std::optional(RunFailure{"The game site did not answer",
                                    "the run ended early: The game site did not answer."})
        << "Daily To Dos: The game site did not answer"
        << "The run ended early: The game site did not answer.\nBefore it ended: 1 done, 7 NP\n"
           "Wheel of Mediocrity: failed: The game site did not answer.\nNot reached: Free "
           "omelete, Collect Shop Till\nDone earlier today: Collect Bank Interest"
        << Urgency::Critical;
}

void tst_runnotice::sumsTheRunUp()
{
    QFETCH(QList<ChoreResult>, results);
    QFETCH(QStringList, doneEarlier);
    QFETCH(std::optional<RunFailure>, failure);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(Urgency, urgency);
    const unattended::RunNotice notice =
        unattended::unattendedRunNotice(results, doneEarlier, failure);
    QCOMPARE(notice.summary, summary);
    QCOMPARE(notice.body, body);
    QCOMPARE(notice.urgency, urgency);
}

// The unattended run's line for each chore, and the popup's tally of a run from the window.
void tst_runnotice::aLineForEachChoreAndTheTally_data()
{
    QTest::addColumn<ChoreResult>("result");
    QTest::addColumn<QString>("line");
    QTest::newRow("done with NP") << ChoreResult{"bank", ChoreOutcome::Done, 1234, {}, {}}
                                  << "Collect Bank Interest: done, 1,234 NP";
    QTest::newRow("a prize paid in NP, told once")
        << ChoreResult{"excitement", ChoreOutcome::Done, 1000, "1,000 NP", {}}
        << "Wheel of Excitement: done, 1,000 NP";
    QTest::newRow("a prize") << ChoreResult{"mediocrity", ChoreOutcome::Done, {}, "a Keyring", {}}
                             << "Wheel of Mediocrity: done, prize: a Keyring";
    QTest::newRow("nothing to do, with what the popup said")
        << ChoreResult{"omelette", ChoreOutcome::NothingToDo, {}, {}, "Cannot grab Free Omelette"}
        << "Free omelete: nothing to do: Cannot grab Free Omelette";
    QTest::newRow("failed with why, on one line")
        << ChoreResult{"shrine", ChoreOutcome::Failed, {}, {}, "The game site\r\nis down."}
        << "Coltzan's Shrine: failed: The game site is down.";
    QTest::newRow("not reached") << ChoreResult{"till", ChoreOutcome::NotReached, {}, {}, {}}
                                 << "Collect Shop Till: not reached";
}

void tst_runnotice::aLineForEachChoreAndTheTally()
{
    QFETCH(ChoreResult, result);
    QFETCH(QString, line);
    QCOMPARE(unattended::choreLine(result), line);

    const QList<ChoreResult> run = {{"bank", ChoreOutcome::Done, 1221, {}, {}},
                                    {"excitement", ChoreOutcome::Done, 50, "50 NP", {}},
                                    {"shrine", ChoreOutcome::Failed, {}, {}, "No."},
                                    {"till", ChoreOutcome::NotReached, {}, {}, {}}};
    QCOMPARE(unattended::popupTally(run),
             QStringLiteral("Daily To Dos: 2 done, 1,271 NP\r\nNot done: 2 chores"));
    QCOMPARE(unattended::popupTally(run.mid(0, 3)),
             QStringLiteral("Daily To Dos: 2 done, 1,271 NP\r\nNot done: Coltzan's Shrine"));
    QCOMPARE(unattended::popupTally(run.mid(0, 2)),
             QStringLiteral("Daily To Dos: 2 done, 1,271 NP"));
    // A chore the player did not tick is nothing left undone.
    QCOMPARE(unattended::popupTally({run.at(0), {"till", ChoreOutcome::NotChosen, {}, {}, {}}}),
             QStringLiteral("Daily To Dos: 1 done, 1,221 NP"));
}

QTEST_GUILESS_MAIN(tst_runnotice)
#include "tst_runnotice.moc"
