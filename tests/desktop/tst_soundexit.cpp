#include <QProcess>
#include <QTest>

// A process that played sounds ends when it quits, also while a sound is still being read or
// played: a process that hangs at its end would keep the program's lock for ever. The hang this
// guards against came once in dozens of exits, so each case exits many times.
class tst_soundexit : public QObject {
    Q_OBJECT
private slots:
    void exitEnds_data();
    void exitEnds();
};

void tst_soundexit::exitEnds_data()
{
    QTest::addColumn<int>("quitAfterMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("while the first sound loads") << 2;
    QTest::newRow("while a sound plays") << 30;
    QTest::newRow("after the sounds") << 400;
}

void tst_soundexit::exitEnds()
{
    QFETCH(int, quitAfterMs);
    for (int exit = 0; exit < 25; ++exit) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(SOUND_EXIT_PROBE), {QString::number(quitAfterMs)});
        QVERIFY(probe.waitForStarted());
        if (!probe.waitForFinished(20000)) {
            probe.kill();
            probe.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("exit %1 did not end within 20 s").arg(exit + 1)));
        }
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_soundexit)
#include "tst_soundexit.moc"
