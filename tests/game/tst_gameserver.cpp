#include "tests/account/TestSettings.h"

#include "app/SettingsCheck.h"
#include "game/GameServer.h"

#include <QTest>

// The game server's address as the program forms and recognises page addresses from it.
class tst_gameserver : public QObject {
    Q_OBJECT
private slots:
    void gameServerBase_data();
    void gameServerBase();
    void isGamePage_data();
    void isGamePage();
    void baseForThisRunWinsOverTheStoredOne();
    void storedSettingsAreTakenOrToldNeverGuessed_data();
    void storedSettingsAreTakenOrToldNeverGuessed();
    void aReplacedServerIsNotChecked();

private:
    TestSettings settings_;
};

void tst_gameserver::gameServerBase_data()
{
    QTest::addColumn<QString>("stored"); // null: no setting
    QTest::addColumn<QString>("expected");

    QTest::newRow("absent") << QString() << "https://www.neopets.com";
    QTest::newRow("empty") << "" << "https://www.neopets.com";
    QTest::newRow("blanks only") << " \t " << "https://www.neopets.com";
    QTest::newRow("slash only") << "/" << "https://www.neopets.com";
    QTest::newRow("as written") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
    QTest::newRow("blanks around") << "  http://game.test\t" << "http://game.test";
    QTest::newRow("trailing slash dropped") << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080";
    QTest::newRow("every trailing slash dropped") << "http://game.test//" << "http://game.test";
    QTest::newRow("scheme and host in lower case")
        << "HTTPS://WWW.Neopets.COM" << "https://www.neopets.com";
    QTest::newRow("http's default port dropped") << "http://game.test:80" << "http://game.test";
    QTest::newRow("https's default port dropped")
        << "https://game.test:443/" << "https://game.test";
    QTest::newRow("another scheme's default port kept")
        << "https://game.test:80" << "https://game.test:80";
    QTest::newRow("other port kept") << "http://game.test:8443" << "http://game.test:8443";
    QTest::newRow("path kept, its case too")
        << "http://Game.Test/Neo/Pets/" << "http://game.test/Neo/Pets";
    // Told at start (storedSettingsAreTakenOrToldNeverGuessed); never loaded.
    QTest::newRow("unreadable address: the game's") << "http://game.test:99999/"
                                                    << "https://www.neopets.com";
}

void tst_gameserver::gameServerBase()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    if (stored.isNull())
        settings_.removeGameServerBase();
    else
        settings_.setGameServerBase(stored);

    QCOMPARE(game::GameServerBase(), expected);
    QCOMPARE(game::gamePageAddress(QStringLiteral("/market.phtml?type=till")),
             expected + "/market.phtml?type=till");
}

void tst_gameserver::isGamePage_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isPage");

    const QString page = QStringLiteral("/market.phtml?type=till");
    QTest::newRow("same address") << "http://game.test" << "http://game.test" + page << true;
    QTest::newRow("http base, page moved to https")
        << "http://game.test" << "https://game.test" + page << true;
    QTest::newRow("http base with its port, page on https's port")
        << "http://game.test:8080" << "https://game.test" + page << true;
    QTest::newRow("http base with a path, page moved to https")
        << "http://game.test/neo" << "https://game.test/neo" + page << true;
    QTest::newRow("https base, page on http")
        << "https://game.test" << "http://game.test" + page << false;
    QTest::newRow("https on another host")
        << "http://game.test" << "https://other.test" + page << false;
    QTest::newRow("https on another port")
        << "http://game.test" << "https://game.test:8443" + page << false;
    QTest::newRow("other path") << "http://game.test" << "http://game.test/bank.phtml" << false;
    QTest::newRow("other path on https")
        << "http://game.test" << "https://game.test/bank.phtml" << false;
    QTest::newRow("other query") << "http://game.test" << "http://game.test/market.phtml?type=your"
                                 << false;
    QTest::newRow("letter case of the path counts")
        << "http://game.test" << "http://game.test/Market.phtml?type=till" << false;
    QTest::newRow("letter case of the path counts on https")
        << "http://game.test" << "https://game.test/Market.phtml?type=till" << false;
}

void tst_gameserver::isGamePage()
{
    QFETCH(QString, base);
    QFETCH(QString, address);
    settings_.setGameServerBase(base);
    QTEST(game::isGamePage(address, QStringLiteral("/market.phtml?type=till")), "isPage");
}

// The command line's --server: tidied like a stored address, used for every page, and the
// stored setting left as it was.
void tst_gameserver::baseForThisRunWinsOverTheStoredOne()
{
    settings_.setGameServerBase(QStringLiteral("http://stored.test"));
    game::setGameServerBaseForThisRun(QStringLiteral(" HTTP://Run.Test:80/ "));
    QCOMPARE(game::GameServerBase(), QStringLiteral("http://run.test"));
    QVERIFY(game::isGamePage(QStringLiteral("https://run.test/bank.phtml"),
                             QStringLiteral("/bank.phtml")));
    QCOMPARE(platform::settingsFile().value(platform::GameServerBaseSetting.key).toString(),
             QStringLiteral("http://stored.test"));

    game::setGameServerBaseForThisRun(QString());
    QCOMPARE(game::GameServerBase(), QStringLiteral("http://stored.test"));
}

void tst_gameserver::storedSettingsAreTakenOrToldNeverGuessed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read"); // what the program runs on
    QTest::addColumn<bool>("taken");   // false: told, the default stands in

    const QString game = QStringLiteral("https://www.neopets.com");
    const struct {
        const char* tag;
        const char* key;
        const char* stored;
        QString read;
        bool taken;
    } rows[] = {
        {"server: script address", "GameServerBase", "javascript:alert(1)", game, false},
        {"server: local file", "GameServerBase", "file:///etc/passwd", game, false},
        {"server: data address", "GameServerBase", "data:text/html,<b>hi</b>", game, false},
        {"server: user and password", "GameServerBase", "http://user:pw@game.test", game, false},
        {"server: user name", "GameServerBase", "https://user@game.test", game, false},
        {"server: query", "GameServerBase", "http://game.test?page=1", game, false},
        {"server: fragment", "GameServerBase", "http://game.test#top", game, false},
        {"server: other scheme", "GameServerBase", "ftp://game.test", game, false},
        {"server: no host", "GameServerBase", "http://", game, false},
        {"server: port out of range", "GameServerBase", "http://game.test:99999", game, false},
        {"server: empty means the game's", "GameServerBase", "", game, true},
        {"server: with port and path", "GameServerBase", "http://127.0.0.1:8080/neo",
         "http://127.0.0.1:8080/neo", true},
        {"page limit: least", "PageTimeoutSeconds", "1", "1", true},
        {"page limit: most", "PageTimeoutSeconds", "3600", "3600", true},
        {"page limit: blanks around", "PageTimeoutSeconds", " 45 ", "45", true},
        {"page limit: empty", "PageTimeoutSeconds", "", "30", true},
        {"page limit: over an hour", "PageTimeoutSeconds", "3601", "30", false},
        {"page limit: milliseconds overflow", "PageTimeoutSeconds", "2147484", "30", false},
        {"page limit: zero", "PageTimeoutSeconds", "0", "30", false},
        {"page limit: negative", "PageTimeoutSeconds", "-5", "30", false},
        {"page limit: signed", "PageTimeoutSeconds", "+5", "30", false},
        {"page limit: not a number", "PageTimeoutSeconds", "abc", "30", false},
        {"page limit: fraction", "PageTimeoutSeconds", "2.5", "30", false},
        {"page limit: exponent", "PageTimeoutSeconds", "1e3", "30", false},
        {"page limit: hex", "PageTimeoutSeconds", "0x10", "30", false},
        {"page limit: a list", "PageTimeoutSeconds", "30, 40", "30", false},
        {"run limit: a day", "DailyRunLimitSeconds", "86400", "86400", true},
        {"run limit: negative", "DailyRunLimitSeconds", "-5", "900", false},
        {"run limit: zero", "DailyRunLimitSeconds", "0", "900", false},
        {"run limit: not a number", "DailyRunLimitSeconds", "abc", "900", false},
        {"run limit: beyond an int", "DailyRunLimitSeconds", "99999999999", "900", false},
        {"run limit: more than a day", "DailyRunLimitSeconds", "86401", "900", false},
    };
    for (const auto& row : rows)
        QTest::newRow(row.tag) << row.key << row.stored << row.read << row.taken;
}

// A stored value is used only when it is one the key takes; any other is told with its key, its
// value and what the key takes, and the program runs on the default, not on a guess.
void tst_gameserver::storedSettingsAreTakenOrToldNeverGuessed()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    QFETCH(bool, taken);
    QSettings settings = platform::settingsFile();
    // Written as a player writes the file, so that a comma splits the value as it would there.
    settings.setValue(QStringLiteral("Settings/") + key, stored);
    if (stored.contains(QLatin1Char(',')) && !key.startsWith(QLatin1String("GameServer")))
        settings.setValue(QStringLiteral("Settings/") + key, stored.split(QStringLiteral(", ")));
    settings.sync();

    const QString value = key == QLatin1String("GameServerBase") ? game::GameServerBase()
                          : key == QLatin1String("PageTimeoutSeconds")
                              ? QString::number(game::pageTimeoutSeconds())
                              : QString::number(game::dailyRunLimitSeconds());
    QCOMPARE(value, read);

    const QList<platform::BadSetting> bad = app::badSettings();
    settings.remove(QStringLiteral("Settings/") + key);
    settings_.setGameServerBase(QStringLiteral("http://game.test"));
    if (taken) {
        QVERIFY(bad.isEmpty());
        return;
    }
    QCOMPARE(bad.size(), 1);
    QCOMPARE(bad.constFirst().key, key);
    QCOMPARE(bad.constFirst().value, stored.trimmed());
    const QString line = bad.constFirst().line();
    QVERIFY2(line.startsWith(QStringLiteral("Settings/%1=%2 is not accepted: ").arg(key, stored)),
             qPrintable(line));
    QVERIFY2(line.contains(key == QLatin1String("GameServerBase") ? "http or https" : "from 1 to "),
             qPrintable(line));
    QVERIFY(!line.contains(QLatin1Char('\n')));
}

// With an address given for the run, the stored one is neither read nor told.
void tst_gameserver::aReplacedServerIsNotChecked()
{
    settings_.setGameServerBase(QStringLiteral("javascript:alert(1)"));
    game::setGameServerBaseForThisRun(QStringLiteral("http://run.test"));
    QVERIFY(app::badSettings().isEmpty());
    game::setGameServerBaseForThisRun(QString());
    QCOMPARE(app::badSettings().size(), 1);
    settings_.setGameServerBase(QStringLiteral("http://game.test"));
}

QTEST_GUILESS_MAIN(tst_gameserver)
#include "tst_gameserver.moc"
