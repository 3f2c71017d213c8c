#include "tests/account/TestSettings.h"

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
    QTest::newRow("unreadable address kept as written, but its trailing slash")
        << "http://game.test:99999/" << "http://game.test:99999";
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
    QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                       QStringLiteral("Pawtend"))
                 .value(QStringLiteral("Settings/GameServerBase"))
                 .toString(),
             QStringLiteral("http://stored.test"));

    game::setGameServerBaseForThisRun(QString());
    QCOMPARE(game::GameServerBase(), QStringLiteral("http://stored.test"));
}

QTEST_GUILESS_MAIN(tst_gameserver)
#include "tst_gameserver.moc"
