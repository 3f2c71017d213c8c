#include "browser/EngineCommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <vector>

// The engine's switches go after the one "--webEngineArgs" marker, after any the player gave.
class tst_engine_command_line : public QObject {
    Q_OBJECT
private slots:
    // Test sessions and the demo set QTWEBENGINE_CHROMIUM_FLAGS, which replaces the program's
    // switches: unless it repeats them all, every view test runs another engine than players do.
    void sessionSwitchesRepeatTheProgramsOwn()
    {
        QFile script(QStringLiteral("scripts/engine-env")); // tests run in the source folder
        QVERIFY(script.open(QIODevice::ReadOnly | QIODevice::Text));
        const QRegularExpressionMatch defaults =
            QRegularExpression(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS:-([^}]*)\\}"))
                .match(QString::fromUtf8(script.readAll()));
        QVERIFY(defaults.hasMatch());
        const QStringList sessionSwitches =
            defaults.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QByteArray& programSwitch : browser::programEngineSwitches())
            QVERIFY2(sessionSwitches.contains(QString::fromUtf8(programSwitch)),
                     programSwitch.constData());
    }

    void switchesFollowTheMarker_data()
    {
        QTest::addColumn<QByteArrayList>("given");
        QTest::addColumn<QByteArrayList>("switches");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("no arguments")
            << QByteArrayList{"pawtend"} << QByteArrayList{"--process-per-site"}
            << QByteArrayList{"pawtend", "--webEngineArgs", "--process-per-site"};
        QTest::newRow("the player's own switches")
            << QByteArrayList{"pawtend", "-style", "fusion", "--webEngineArgs", "--lang=de"}
            << QByteArrayList{"--process-per-site"}
            << QByteArrayList{"pawtend",         "-style",    "fusion",
                              "--webEngineArgs", "--lang=de", "--process-per-site"};
        QTest::newRow("no switches")
            << QByteArrayList{"pawtend", "-style", "fusion"} << QByteArrayList{}
            << QByteArrayList{"pawtend", "-style", "fusion"};
    }
    void switchesFollowTheMarker()
    {
        QFETCH(QByteArrayList, given);
        QFETCH(QByteArrayList, switches);
        QFETCH(QByteArrayList, expected);
        std::vector<char*> argv;
        for (QByteArray& argument : given)
            argv.push_back(argument.data());
        browser::EngineCommandLine commandLine(int(argv.size()), argv.data(), switches);

        QByteArrayList result;
        for (int i = 0; i < commandLine.argc(); ++i)
            result.append(commandLine.argv()[i]);
        QCOMPARE(result, expected);
        QCOMPARE(commandLine.argv()[commandLine.argc()], nullptr);
    }

    // The engine reads only QTWEBENGINE_CHROMIUM_FLAGS when it is set: a player's own list there
    // must not reopen what the program closes, and a list that has them keeps them once.
    void closedDoorsJoinTheVariable_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::newRow("the player's own") << QByteArrayLiteral("--lang=de");
        QTest::newRow("with them already")
            << (QByteArrayLiteral("--lang=de ") + browser::closedDoorSwitches().join(' '));
    }
    void closedDoorsJoinTheVariable()
    {
        QFETCH(QByteArray, given);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", given);
        QByteArray argument("pawtend");
        char* argv[] = {argument.data()};
        browser::EngineCommandLine commandLine(1, argv, {});
        const QByteArrayList flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        QCOMPARE(flags.first(), QByteArrayLiteral("--lang=de"));
        for (const QByteArray& closing : browser::closedDoorSwitches())
            QCOMPARE(flags.count(closing), 1);
    }

    // Nothing set: the engine reads the command line, and the variable stays unset.
    void noVariableNoneMade()
    {
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        QByteArray argument("pawtend");
        char* argv[] = {argument.data()};
        browser::EngineCommandLine commandLine(1, argv, browser::programEngineSwitches());
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
    }
};

QTEST_APPLESS_MAIN(tst_engine_command_line)
#include "tst_engine_command_line.moc"
