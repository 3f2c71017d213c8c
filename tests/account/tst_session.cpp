#include "account/Session.h"

#include <QSignalSpy>
#include <QTest>

// The login state as the windows that follow it see it: one change signal for each change, so
// that what waits for the state wakes once and what repeats a state stirs nothing.
class tst_Session : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loginStateChangeSignalsOncePerChange_data();
    void loginStateChangeSignalsOncePerChange();
    void clearForgetsTheAccountAndSignalsTheStateItLeaves();
};

void tst_Session::init() { account::session().clear(); }

void tst_Session::loginStateChangeSignalsOncePerChange_data()
{
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("signalled");

    QTest::newRow("first check: in") << QStringList{"in"} << QStringList{"in"};
    QTest::newRow("first check: out") << QStringList{"out"} << QStringList{"out"};
    QTest::newRow("same state again") << QStringList{"in", "in"} << QStringList{"in"};
    QTest::newRow("login then logout")
        << QStringList{"out", "in", "out"} << QStringList{"out", "in", "out"};
    QTest::newRow("repeats between changes")
        << QStringList{"out", "out", "in", "in", "in", "out"} << QStringList{"out", "in", "out"};
    QTest::newRow("the unchecked state written") << QStringList{""} << QStringList{};
}

void tst_Session::loginStateChangeSignalsOncePerChange()
{
    QFETCH(QStringList, written);
    QFETCH(QStringList, signalled);

    account::Session& session = account::session();
    QSignalSpy changes(&session, &account::Session::loginStateChanged);
    // Each signal carries the state as it is once the change is made.
    QStringList seenWhenSignalled;
    QObject watching; // ends the connection with the test
    connect(&session, &account::Session::loginStateChanged, &watching,
            [&](const QString&) { seenWhenSignalled << session.LoginState(); });

    for (const QString& state : written)
        session.setLoginState(state);

    QStringList received;
    for (const QList<QVariant>& change : changes)
        received << change.at(0).toString();
    QCOMPARE(received, signalled);
    QCOMPARE(seenWhenSignalled, signalled);
    QCOMPARE(session.LoginState(), written.last());
}

void tst_Session::clearForgetsTheAccountAndSignalsTheStateItLeaves()
{
    account::Session& session = account::session();
    session.AccountUser = QStringLiteral("demo");
    session.AccountPassword = QStringLiteral("demo");
    session.setLoginState(QStringLiteral("in"));
    QSignalSpy changes(&session, &account::Session::loginStateChanged);

    session.clear();
    session.clear();

    QVERIFY(session.AccountUser.isEmpty());
    QVERIFY(session.AccountPassword.isEmpty());
    QVERIFY(session.LoginState().isEmpty());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QString());
}

QTEST_GUILESS_MAIN(tst_Session)
#include "tst_session.moc"
