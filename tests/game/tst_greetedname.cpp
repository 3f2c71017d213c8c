#include "game/GreetedName.h"

#include <QTest>

class tst_greetedname : public QObject {
    Q_OBJECT
private slots:
    void readsTheGreetedName_data();
    void readsTheGreetedName();
};

void tst_greetedname::readsTheGreetedName_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("name"); // empty: none to read

    // The forms a greeting may take.
    QTest::newRow("bold") << "<p>Hi <b>demo</b>! Not you?</p>" << "demo";
    QTest::newRow("bold, tags as the engine writes them")
        << "<P>HI <B class=\"name\">demo</B>!</P>" << "demo";
    QTest::newRow("plain text") << "<p>Hi demo! You are already logged in.</p>" << "demo";
    QTest::newRow("comma") << "<p>Hi, demo.</p>" << "demo";
    QTest::newRow("comma without a blank") << "<p>Hi,demo</p>" << "demo";
    QTest::newRow("link") << "<p>Hi <a href=\"/lookup?user=x\">demo</a>!</p>" << "demo";
    QTest::newRow("blanks and line breaks")
        << "<p>Hi\n   <b>\n      demo  \n   </b>\n!</p>" << "demo";
    QTest::newRow("tab and no-break space") << "<p>Hi\t&nbsp;demo</p>" << "demo";
    QTest::newRow("in other letter case") << "<p>hI DEMO</p>" << "DEMO";
    QTest::newRow("greeting in a cell of its own") << "<td>Hi</td><td>demo</td>" << "demo";

    // The name as the page shows it.
    QTest::newRow("entity in the name") << "<p>Hi <b>a&amp;b</b>!</p>" << "a&b";
    QTest::newRow("numeric entities") << "<p>Hi &#100;e&#x6D;o!</p>" << "demo";
    QTest::newRow("unknown entity as written") << "<p>Hi a&zz;b</p>" << "a&zz;b";
    QTest::newRow("ampersand alone") << "<p>Hi a&b</p>" << "a&b";
    QTest::newRow("non-ASCII name")
        << QString::fromUtf8("<p>Hi Zoë!</p>") << QString::fromUtf8("Zoë");
    QTest::newRow("name split by inline markup") << "<p>Hi <b>de<i>mo</i></b>!</p>" << "demo";
    QTest::newRow("name ends at a tag that stands apart") << "<p>Hi <b>demo</b><br>Welcome</p>"
                                                          << "demo";
    QTest::newRow("name holding the asked one") << "<p>Hi <b>demo2</b>!</p>" << "demo2";
    QTest::newRow("the same name greeted twice") << "<p>Hi demo!</p><p>hi <b>DEMO</b></p>"
                                                 << "demo";

    // No name the text shows.
    QTest::newRow("logged-out page") << "<p>Welcome to Neopets! Please log in.</p>" << "";
    QTest::newRow("empty page") << "" << "";
    QTest::newRow("picture for a name") << "<p>Hi <img src=\"n.gif\" alt=\"demo\">!</p>" << "";
    QTest::newRow("empty bold") << "<p>Hi <b></b>! Not you?</p>" << "";
    QTest::newRow("greeting without a name") << "<p>Hi! Welcome back.</p>" << "";
    QTest::newRow("hi inside words") << "<p>Chi demo, History demo</p>" << "";
    QTest::newRow("in a script") << "<script>var s = \"Hi demo\";</script>" << "";
    QTest::newRow("in a script written in capitals") << "<SCRIPT>Hi demo</SCRIPT >" << "";
    QTest::newRow("in the title") << "<head><title>Hi demo</title></head>" << "";
    QTest::newRow("in a comment") << "<!-- Hi demo -->" << "";
    QTest::newRow("in an attribute") << "<a title=\"Hi demo > x\">x</a>" << "";
    QTest::newRow("tag left open") << "<p>Hi <b class=\"demo" << "";
    QTest::newRow("script left open") << "<script>Hi demo" << "";
    QTest::newRow("greetings naming two accounts") << "<p>Hi <b>demo</b>!</p><p>Hi alice</p>"
                                                   << "";
}

void tst_greetedname::readsTheGreetedName()
{
    QFETCH(QString, markup);
    QFETCH(QString, name);
    QCOMPARE(game::greetedName(markup).value_or(QString()), name);
}

QTEST_APPLESS_MAIN(tst_greetedname)
#include "tst_greetedname.moc"
