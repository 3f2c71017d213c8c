#include "game/PatternMatch.h"

#include <QTest>

using game::matchesPattern;

class tst_patternmatch : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
};

void tst_patternmatch::matches_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");

    // Plain characters: whole value against whole pattern, letter case counts.
    QTest::newRow("equal") << "Submit" << "Submit" << true;
    QTest::newRow("other case") << "submit" << "Submit" << false;
    QTest::newRow("value longer") << "Submit!" << "Submit" << false;
    QTest::newRow("value shorter") << "Sub" << "Submit" << false;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("empty value") << "" << "a" << false;
    QTest::newRow("empty pattern") << "a" << "" << false;
    QTest::newRow("non-ASCII literal")
        << QString::fromUtf8("Café") << QString::fromUtf8("Café") << true;
    QTest::newRow("closing bracket alone is literal") << "a]" << "a]" << true;
    QTest::newRow("exclamation outside a list is literal") << "!x" << "!x" << true;

    // ?
    QTest::newRow("? one character") << "cat" << "c?t" << true;
    QTest::newRow("? not none") << "ct" << "c?t" << false;
    QTest::newRow("? not two") << "caat" << "c?t" << false;
    QTest::newRow("? one character beyond the BMP")
        << QString::fromUtf8("a\U0001F600b") << "a?b" << true;

    // *
    QTest::newRow("* none") << "Collect" << "Collect*" << true;
    QTest::newRow("* run") << "Collect Interest" << "Collect*" << true;
    QTest::newRow("* prefix same case") << "Spin the Wheel" << "Spin*" << true;
    QTest::newRow("* prefix other case") << "spin the Wheel" << "Spin*" << false;
    QTest::newRow("* alone, empty value") << "" << "*" << true;
    QTest::newRow("* in the middle") << "Take 5 items" << "Take*items" << true;
    QTest::newRow("* backtracks") << "abcbcd" << "a*bcd" << true;
    QTest::newRow("* then too little") << "abc" << "a*bcd" << false;
    QTest::newRow("** as one") << "xyz" << "x**z" << true;
    QTest::newRow("* suffix") << "Try again!" << "*again!" << true;
    QTest::newRow("* suffix missing") << "Try again" << "*again!" << false;

    // #
    QTest::newRow("# digit") << "NP5" << "NP#" << true;
    QTest::newRow("# letter") << "NPx" << "NP#" << false;
    QTest::newRow("# not none") << "NP" << "NP#" << false;
    QTest::newRow("# only 0 to 9") << QString::fromUtf8("٣") << "#" << false;
    QTest::newRow("## two digits") << "42" << "##" << true;

    // [list] and ranges
    QTest::newRow("list member") << "b" << "[abc]" << true;
    QTest::newRow("list non-member") << "d" << "[abc]" << false;
    QTest::newRow("list one character only") << "ab" << "[abc]" << false;
    QTest::newRow("range inside") << "m" << "[a-z]" << true;
    QTest::newRow("range bounds") << "z" << "[a-z]" << true;
    QTest::newRow("range case-sensitive") << "M" << "[a-z]" << false;
    QTest::newRow("ranges and characters") << "7" << "[a-f0-9_]" << true;
    QTest::newRow("ranges and characters, miss") << "g" << "[a-f0-9_]" << false;
    QTest::newRow("hyphen first is literal") << "-" << "[-a]" << true;
    QTest::newRow("hyphen last is literal") << "-" << "[a-]" << true;
    QTest::newRow("backward range holds nothing") << "m" << "[z-a]" << false;
    QTest::newRow("empty list matches no character") << "a" << "[]" << false;

    // [!list]
    QTest::newRow("negated miss") << "a" << "[!abc]" << false;
    QTest::newRow("negated hit") << "x" << "[!abc]" << true;
    QTest::newRow("negated range") << "5" << "[!a-z]" << true;
    QTest::newRow("negated needs a character") << "" << "[!a]" << false;
    QTest::newRow("exclamation later in a list is a member") << "!" << "[a!]" << true;

    // Literal special characters
    QTest::newRow("[?] literal") << "Why?" << "Why[?]" << true;
    QTest::newRow("[?] not any") << "Whyx" << "Why[?]" << false;
    QTest::newRow("[*] literal") << "a*b" << "a[*]b" << true;
    QTest::newRow("[*] not a run") << "axxb" << "a[*]b" << false;
    QTest::newRow("[#] literal") << "#1" << "[#]#" << true;
    QTest::newRow("[#] not a digit") << "11" << "[#]#" << false;
    QTest::newRow("[[] literal") << "[x" << "[[]x" << true;

    // Malformed: an unclosed list matches nothing, whatever the value.
    QTest::newRow("unclosed bracket") << "[abc" << "[abc" << false;
    QTest::newRow("lone bracket") << "[" << "[" << false;
    QTest::newRow("unclosed after a run") << "abc" << "*[" << false;
    QTest::newRow("unclosed negated") << "x" << "[!" << false;
    QTest::newRow("unclosed range") << "b" << "[a-" << false;
}

void tst_patternmatch::matches()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QCOMPARE(matchesPattern(value, pattern), expected);
}

QTEST_APPLESS_MAIN(tst_patternmatch)
#include "tst_patternmatch.moc"
