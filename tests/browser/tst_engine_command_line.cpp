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
};

QTEST_APPLESS_MAIN(tst_engine_command_line)
#include "tst_engine_command_line.moc"
