#include "daily/PageReadings.h"

#include "history/RunHistory.h"

#include <QTest>

using namespace daily;

class tst_pagereadings : public QObject {
    Q_OBJECT
private slots:
    void bankInterest_data();
    void bankInterest();
    void tillAmountText_data();
    void tillAmountText();
    void leadingNumber_data();
    void leadingNumber();
    void plainDigits_data();
    void plainDigits();
    void wheelPrize_data();
    void wheelPrize();
};

void tst_pagereadings::bankInterest_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("interest"); // as the page writes it: the button's label carries it
    QTest::addColumn<QString>("amount");   // as the player is told it

    QTest::newRow("plain amount") << "<INPUT type=submit value=\"Collect 37 NP of Interest!\">"
                                  << "37" << "37";
    QTest::newRow("grouping commas kept for the label")
        << "<INPUT type=submit value=\"Collect 1,234,567 NP of Interest!\">" << "1,234,567"
        << "1234567";
    QTest::newRow("first closing marker counts")
        << "value=\"Collect 5 NP of Interest! and 6 NP of Interest!" << "5" << "5";
    QTest::newRow("no markers") << "<P>You have no bank account.</P>" << "" << "";
    QTest::newRow("closing marker before the opening one")
        << " NP of Interest! value=\"Collect 5" << "" << "";
    QTest::newRow("closing marker only: cut from the fifteenth character")
        << "abcdefghijklmnopq NP of Interest!" << "opq" << "opq";
    QTest::newRow("opening marker only") << "value=\"Collect 12" << "" << "";
    QTest::newRow("markers touching") << "value=\"Collect  NP of Interest!" << "" << "";
}

void tst_pagereadings::bankInterest()
{
    QFETCH(QString, page);
    QFETCH(QString, interest);
    QCOMPARE(cutBankInterest(page), interest);
    QCOMPARE(bankInterestLabel(interest), "Collect " + interest + " NP of Interest!");
    QTEST(withoutGrouping(interest), "amount");
}

void tst_pagereadings::tillAmountText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("text");

    QTest::newRow("amount with comma")
        << "<P>You currently have <B>1,234 NP</B> in your till.</P>" << true << "1,234";
    QTest::newRow("nothing between the markers") << "have <B> NP" << true << "";
    QTest::newRow("earlier NP than the amount")
        << "<P>Prices in NP</P><P>You have <B>50 NP</B></P>" << false << "";
    QTest::newRow("no NP at all") << "You have <B>50</B>" << false << "";
    QTest::newRow("no amount marker: cut from the eighth character")
        << "0123456789 NP" << true << "789";
    QTest::newRow("no amount marker, NP too early") << "ab NP" << false << "";
    QTest::newRow("marker case matters") << "you have <b>77 NP</b>" << true << "e <b>77";
}

void tst_pagereadings::tillAmountText()
{
    QFETCH(QString, page);
    QFETCH(bool, cut);
    QFETCH(QString, text);
    const std::optional<QString> amount = cutTillAmountText(page);
    QCOMPARE(amount.has_value(), cut);
    if (cut)
        QCOMPARE(*amount, text);
}

void tst_pagereadings::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("digits") << "1234" << 1234.0;
    QTest::newRow("grouped") << "1,234,567" << 1234567.0;
    QTest::newRow("trailing text") << "50 NP" << 50.0;
    QTest::newRow("blanks inside are skipped") << " 1 2\t3\n4" << 1234.0;
    QTest::newRow("carriage return stops") << "12\r34" << 12.0;
    QTest::newRow("sign") << "-17" << -17.0;
    QTest::newRow("plus sign") << "+17" << 17.0;
    QTest::newRow("decimal point") << "12.5.7" << 12.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("exponent") << "2e3NP" << 2000.0;
    QTest::newRow("exponent with sign") << "25E-1" << 2.5;
    QTest::newRow("exponent without digits") << "7e" << 7.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("not a number") << "<b>77" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
}

void tst_pagereadings::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(readLeadingNumber(text), number);
}

void tst_pagereadings::plainDigits_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("digits");

    QTest::newRow("whole") << 1234.0 << "1234";
    QTest::newRow("large, no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("fraction") << 12.5 << "12.5";
}

void tst_pagereadings::plainDigits()
{
    QFETCH(double, amount);
    QFETCH(QString, digits);
    QCOMPARE(daily::plainDigits(amount), digits);
}

void tst_pagereadings::wheelPrize_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("prize");

    const QString picture = "<IMG src=\"p.gif\" width=\"150\" height=\"150\" border=\"1\">";
    QTest::newRow("as the view reads it")
        << "<CENTER>" + picture + "<P><B>a Grarrl Keyring</B></P></CENTER>" << "a Grarrl Keyring";
    QTest::newRow("as the game writes it")
        << "<center><img src=p.gif width=150 height=150 border=1><p><b>50 NP</b></center>"
        << "50 NP";
    QTest::newRow("text escaped, bold inside, blanks")
        << "<CENTER>" + picture + "<P><B> 1,000 NP &amp;\n <I>a</I> &lt;Stone&gt;</B></P></CENTER>"
        << "1,000 NP & a <Stone>";
    QTest::newRow("the first prize only")
        << "<CENTER>" + picture + "<P><B>first</B></P></CENTER><CENTER>" + picture
               + "<P><B>second</B></P></CENTER>"
        << "first";
    QTest::newRow("another picture's size") << "<CENTER><IMG width=\"80\" height=\"80\" "
                                               "border=\"1\"><P><B>a button</B></P></CENTER>"
                                            << "";
    QTest::newRow("bold text outside the centred block")
        << "<CENTER>" + picture + "</CENTER><P><B>Welcome back</B></P>" << "";
    QTest::newRow("no prize at all") << "<P>Prize taken</P>" << "";
    // What the page hands over is the page's to choose: kept to the history's length, with no
    // escape sequence left for a terminal to act on.
    const QString huge = "\x1b]0;owned\x07\x1b[2J" + QString(300000, QLatin1Char('X'));
    QTest::newRow("huge, with terminal escapes")
        << "<CENTER>" + picture + "<P><B>" + huge + "</B></P></CENTER>"
        << "]0;owned[2J" + QString(history::StoredTextMaxLength - 12, QLatin1Char('X')) + "…";
}

void tst_pagereadings::wheelPrize()
{
    QFETCH(QString, page);
    QTEST(cutWheelPrize(page), "prize");
}

QTEST_GUILESS_MAIN(tst_pagereadings)
#include "tst_pagereadings.moc"
