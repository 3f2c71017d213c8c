#include "browser/EngineCommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <vector>

// The engine's switches go after the one "--webEngineArgs" marker, after any the player gave.
class tst_engine_command_line : public QObject {
    Q_OBJECT
private slots:
    // A test session sets QTWEBENGINE_CHROMIUM_FLAGS, which the command line would take in.
    void init() { qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS"); }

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

    // Qt reads only QTWEBENGINE_CHROMIUM_FLAGS when it is set, split at its blanks: its switches
    // move to the command line, in front of the program's (the engine reads the last of a
    // repeated switch), and the variable goes.
    void variableMovesToTheCommandLine()
    {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", " --lang=de  --host-resolver-rules=theirs ");
        QByteArray argument("pawtend");
        char* argv[] = {argument.data()};
        browser::EngineCommandLine commandLine(1, argv, {"--host-resolver-rules=MAP * ours"});
        const bool variableLeft = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        QVERIFY(!variableLeft);
        const QByteArrayList result(commandLine.argv(), commandLine.argv() + commandLine.argc());
        QCOMPARE(result, (QByteArrayList{"pawtend", "--webEngineArgs", "--lang=de",
                                         "--host-resolver-rules=theirs",
                                         "--host-resolver-rules=MAP * ours"}));
    }

    // The engine finds the game's hosts and nothing else, unless a proxy finds them for it (its
    // own name must then be found, and the others are the proxy's to refuse).
    void onlyTheGamesNamesAreFound_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray rule = QByteArrayLiteral(
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost");
        QTest::newRow("no proxy") << QByteArray() << rule;
        QTest::newRow("http_proxy") << QByteArrayLiteral("http_proxy") << QByteArray();
        QTest::newRow("HTTPS_PROXY") << QByteArrayLiteral("HTTPS_PROXY") << QByteArray();
        QTest::newRow("all_proxy") << QByteArrayLiteral("all_proxy") << QByteArray();
    }
    void onlyTheGamesNamesAreFound()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, expected);
        if (!variable.isEmpty())
            qputenv(variable.constData(), "http://proxy.invalid:3128");
        const QByteArray names = browser::onlyReachableNamesSwitch(browser::SiteHosts(
            QUrl(QStringLiteral("http://127.0.0.1:8903")), {QStringLiteral("localhost")}));
        if (!variable.isEmpty())
            qunsetenv(variable.constData());
        QCOMPARE(names, expected);
    }

    // Nothing set: the engine reads the command line, and the variable stays unset.
    void noVariableNoneMade()
    {
        QByteArray argument("pawtend");
        char* argv[] = {argument.data()};
        browser::EngineCommandLine commandLine(1, argv, browser::programEngineSwitches());
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
    }
};

QTEST_APPLESS_MAIN(tst_engine_command_line)
#include "tst_engine_command_line.moc"
