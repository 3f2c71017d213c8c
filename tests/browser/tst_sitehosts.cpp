// Which hosts the views may reach: the game's server, its registrable domain's hosts, an
// IP-address server alone, and the hosts the player lists.

#include "browser/SiteHosts.h"

#include <QTest>

using browser::SiteHosts;

class tst_sitehosts : public QObject {
    Q_OBJECT
private slots:
    void registrableDomain_data();
    void registrableDomain();
    void allows_data();
    void allows();
    void parseHostList();
    void namePatterns_data();
    void namePatterns();
};

void tst_sitehosts::registrableDomain_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("domain");
    QTest::newRow("www under .com") << "www.example.com" << "example.com";
    QTest::newRow("the domain itself") << "example.com" << "example.com";
    QTest::newRow("deep subdomain") << "a.b.images.example.com" << "example.com";
    QTest::newRow("two-label suffix") << "www.example.co.uk" << "example.co.uk";
    QTest::newRow("suffix shared by many owners") << "alice.github.io" << "alice.github.io";
    QTest::newRow("a public suffix alone") << "co.uk" << "co.uk";
    QTest::newRow("letter case and trailing dot") << "WWW.Example.COM." << "example.com";
    QTest::newRow("single label") << "localhost" << "localhost";
    QTest::newRow("IPv4 address") << "127.0.0.1" << "127.0.0.1";
}

void tst_sitehosts::registrableDomain()
{
    QFETCH(QString, host);
    QFETCH(QString, domain);
    QCOMPARE(SiteHosts::registrableDomain(host), domain);
}

void tst_sitehosts::allows_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    const QString game = QStringLiteral("https://www.example.com");
    const QString local = QStringLiteral("http://127.0.0.1:8903");
    // clang-format off: one case a line
    QTest::newRow("the server's own host") << game << "" << "https://www.example.com/bank.phtml" << true;
    QTest::newRow("the registrable domain") << game << "" << "http://example.com/x" << true;
    QTest::newRow("another subdomain, any port") << game << "" << "https://images.example.com:8443/a.gif" << true;
    QTest::newRow("a look-alike host") << game << "" << "https://evilexample.com/" << false;
    QTest::newRow("the domain as a subdomain elsewhere") << game << "" << "https://example.com.evil.net/" << false;
    QTest::newRow("another site") << game << "" << "https://ads.tracker.net/ad.js" << false;
    QTest::newRow("a listed host") << game << "ads.tracker.net" << "https://ads.tracker.net/ad.js" << true;
    QTest::newRow("a listed host's subdomain") << game << "tracker.net" << "https://ads.tracker.net/" << false;
    QTest::newRow("an IP server itself, other port") << local << "" << "http://127.0.0.1:9000/" << true;
    QTest::newRow("an IP server's other name") << local << "" << "http://localhost:8903/images/banner.gif" << false;
    QTest::newRow("an IP server's listed name") << local << "localhost" << "http://localhost:8903/images/banner.gif" << true;
    QTest::newRow("another loopback address") << local << "localhost" << "http://127.0.0.2:8904/login.phtml" << false;
    QTest::newRow("a server under a shared suffix") << "https://alice.github.io" << "" << "https://bob.github.io/" << false;
    QTest::newRow("a file") << game << "" << "file:///etc/passwd" << false;
    QTest::newRow("data in the page") << game << "" << "data:image/gif;base64,R0lGOD" << true;
    QTest::newRow("nothing set") << "" << "" << "https://www.example.com/" << false;
    // clang-format on
}

void tst_sitehosts::allows()
{
    QFETCH(QString, server);
    QFETCH(QString, extra);
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    const SiteHosts hosts(QUrl(server), SiteHosts::parseHostList(extra));
    QCOMPARE(hosts.allows(QUrl(address)), allowed);
}

void tst_sitehosts::parseHostList()
{
    QCOMPARE(SiteHosts::parseHostList(QStringLiteral(" Images.Example.NET., login.example.org,,"
                                                     "\tlogin.example.org  localhost ")),
             (QStringList{"images.example.net", "login.example.org", "localhost"}));
    QVERIFY(SiteHosts::parseHostList(QStringLiteral(" , ")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_sitehosts)
#include "tst_sitehosts.moc"

void tst_sitehosts::namePatterns_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("a named server")
        << "https://www.example.com" << ""
        << QStringList{"www.example.com", "example.com", "*.example.com"};
    QTest::newRow("an IP server and its picture host")
        << "http://127.0.0.1:8903" << "localhost" << QStringList{"127.0.0.1", "localhost"};
    QTest::newRow("an IPv6 server") << "http://[::1]:8903" << "" << QStringList{"::1"};
    QTest::newRow("letters beyond ASCII")
        << "https://www.b\u00fccher.de" << "bilder.b\u00fccher.de"
        << QStringList{"www.xn--bcher-kva.de", "xn--bcher-kva.de", "*.xn--bcher-kva.de",
                       "bilder.xn--bcher-kva.de"};
    // A pattern of the player's own would open every name.
    QTest::newRow("a wildcard in the setting")
        << "https://www.example.com" << "* *.net"
        << QStringList{"www.example.com", "example.com", "*.example.com"};
}

// The names the engine may still look up are exactly the hosts the views may reach.
void tst_sitehosts::namePatterns()
{
    QFETCH(QString, server);
    QFETCH(QString, extra);
    QFETCH(QStringList, patterns);
    const SiteHosts hosts(QUrl(server), SiteHosts::parseHostList(extra));
    QCOMPARE(hosts.namePatterns(), patterns);
}
