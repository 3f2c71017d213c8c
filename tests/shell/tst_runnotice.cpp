#include "shell/RunNotice.h"

#include <QTest>

using history::ChoreOutcome;
using history::ChoreResult;
using shell::RunFailure;
using Urgency = platform::DesktopNotifications::Urgency;

Q_DECLARE_METATYPE(std::optional<RunFailure>)
Q_DECLARE_METATYPE(Urgency)

// What the desktop is told of an unattended run, from the run's results; the notification as
// the real notification server takes it is tested end to end in tst_daily_command.
class tst_runnotice : public QObject {
    Q_OBJECT
private slots:
    void sumsTheRunUp_data();
    void sumsTheRunUp();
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
        {"bank", ChoreOutcome::Done, 1221, {}},
        {"mediocrity", ChoreOutcome::NothingToDo, {}, {}},
        {"omelette", ChoreOutcome::Done, {}, {}},
        {"excitement", ChoreOutcome::NothingToDo, {}, {}},
        {"shrine", ChoreOutcome::Refused, {}, {}},
        {"till", ChoreOutcome::Done, 50, {}},
    };
    const std::optional<RunFailure> completed;
    QTest::newRow("every chore done, NP grouped")
        << QList<ChoreResult>{{"bank", ChoreOutcome::Done, 1221, {}},
                              {"till", ChoreOutcome::Done, 1000050, {}}}
        << QStringList{} << completed << "Daily To Dos: 2 done, 1,001,271 NP" << ""
        << Urgency::Normal;
    QTest::newRow("the other outcomes listed by kind")
        << mixed << QStringList{} << completed << "Daily To Dos: 3 done, 1,271 NP"
        << "Nothing to do: mediocrity, excitement\nRefused: shrine" << Urgency::Normal;
    QTest::newRow("chores left out as done earlier")
        << QList<ChoreResult>{{"till", ChoreOutcome::Done, 20, {}}} << QStringList{"bank", "shrine"}
        << completed << "Daily To Dos: 1 done, 20 NP" << "Done earlier today: bank, shrine"
        << Urgency::Normal;
    QTest::newRow("nothing due") << QList<ChoreResult>{} << QStringList{"bank"} << completed
                                 << "Daily To Dos: nothing due today"
                                 << "Done earlier today: bank" << Urgency::Low;
    QTest::newRow("failed before any chore")
        << QList<ChoreResult>{} << QStringList{}
        << std::optional(RunFailure{"Login needed", "the game site refused the password."})
        << "Daily To Dos: Login needed" << "The game site refused the password."
        << Urgency::Critical;
    QTest::newRow("failed halfway: what it did before")
        << QList<ChoreResult>{{"bank", ChoreOutcome::Done, 7, {}},
                              {"mediocrity", ChoreOutcome::Failed, {}, {}}}
        << QStringList{"till"}
        << std::optional(RunFailure{"The game site did not answer",
                                    "the run ended early: The game site did not answer."})
        << "Daily To Dos: The game site did not answer"
        << "The run ended early: The game site did not answer.\nBefore it ended: 1 done, 7 NP\n"
           "Failed: mediocrity\nDone earlier today: till"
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
    const shell::RunNotice notice = shell::unattendedRunNotice(results, doneEarlier, failure);
    QCOMPARE(notice.summary, summary);
    QCOMPARE(notice.body, body);
    QCOMPARE(notice.urgency, urgency);
}

QTEST_GUILESS_MAIN(tst_runnotice)
#include "tst_runnotice.moc"
