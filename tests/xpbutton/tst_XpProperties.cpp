// The button's properties, access key, persistence and window definitions.
#include "XpTestSupport.h"

#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpAccessKey.h"
#include "xpbutton/XpPropertyBag.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace testsupport;

class tst_XpProperties : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useClassicPalette(); }

    void newInstanceDefaults();
    void accessKey_data();
    void accessKey();
    void captionGrabsAltWithItsKey();
    void everyAssignmentReportsItsName_data();
    void everyAssignmentReportsItsName();
    void versionCannotBeChanged();
    void xpStyleTurnsTransparencyOff();
    void pictureSizePresets_data();
    void pictureSizePresets();
    void pictureAssignment();
    void hoverPictureIsShownInsteadOfPicture();

    void savingWritesChangedValuesInOrder();
    void savingANewInstanceWritesNothing();
    void roundTrip();
    void absentKeysTakeDefaults();
    void definitionFileRoundTripWithPictures();
    void fontSurvivesSaving_data();
    void fontSurvivesSaving();
    void drawingSurvivesSaving();
    void pictureThatCannotBeWrittenKeepsTheFilesValue();
    void hostileDefinitionFile_data();
    void hostileDefinitionFile();
    void programWindowsDefinitions_data();
    void programWindowsDefinitions();
    void undefinedButtonGetsDefaults();
};

void tst_XpProperties::newInstanceDefaults()
{
    QWidget host;
    host.setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    XpBs button(&host, QStringLiteral("XpBs7"));
    QCOMPARE(button.ButtonStyle(), int(FlatHighlight));
    QCOMPARE(button.BackColor(), OleColor(0x8000000F));
    QCOMPARE(button.ForeColor(), OleColor(0x80000012));
    QCOMPARE(button.Caption(), QStringLiteral("XpBs7"));
    QCOMPARE(button.OriginalPicSizeW(), 0);
    QCOMPARE(button.OriginalPicSizeH(), 0);
    QCOMPARE(button.PictureWidth(), 32);
    QCOMPARE(button.PictureSize(), int(Large32));
    QCOMPARE(button.PicturePosition(), int(PictureLeft));
    QCOMPARE(button.XPColor_Pressed(), OleColor(0x80000014));
    QCOMPARE(button.XPColor_Hover(), OleColor(0x80000016));
    QCOMPARE(button.SoundClick(), QStringLiteral(".\\resources\\click.wav"));
    QCOMPARE(button.SoundOver(), QStringLiteral(".\\resources\\over.wav"));
    QCOMPARE(button.BEVEL(), short(1));
    QCOMPARE(button.BEVELDEPTH(), short(8));
    QVERIFY(button.Enabled());
    QVERIFY(button.ShowFocusRect());
    QVERIFY(button.XPDefaultColors());
    QVERIFY(!button.TransparentBG());
    QVERIFY(button.Picture().isEmpty());
    QCOMPARE(button.Font().family(), QStringLiteral("Arial"));
    QCOMPARE(button.Font().pointSize(), 12);
    QVERIFY(button.Font().bold());
    QCOMPARE(button.version(), QStringLiteral("030102-155"));
}

void tst_XpProperties::accessKey_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("Log&in") << "Log&in" << "i";
    QTest::newRow("&Exit") << "&Exit" << "e";
    QTest::newRow("no ampersand") << "Start" << "";
    QTest::newRow("one character") << "&" << "";
    QTest::newRow("only & is last") << "Go&" << "";
    QTest::newRow("one doubled pair") << "Salt && Pepper" << "";
    QTest::newRow("doubled pair then a marked letter") << "A&&B &Cheap" << "c";
    QTest::newRow("two doubled pairs") << "A&&B&&C &Dog" << "";
    QTest::newRow("doubled pair then & at the end") << "A&&B&" << "";
    QTest::newRow("upper case is handed over lower") << "Check &Account" << "a";
    QTest::newRow("digit") << "Option &1" << "1";
}

void tst_XpProperties::accessKey()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QCOMPARE(AccessKeyOf(caption), key);
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    button.setCaption(caption);
    QCOMPARE(button.AccessKeys(), key);
}

void tst_XpProperties::captionGrabsAltWithItsKey()
{
    QWidget host;
    XpBs* button = new XpBs(&host, QStringLiteral("XpBs1"));
    button->setCaption(QStringLiteral("Log&in"));
    QSignalSpy clicks(button, &XpBs::Click);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTest::keyClick(&host, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(clicks.size(), 1);
    button->setCaption(QStringLiteral("Log&out"));
    QTest::keyClick(&host, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(clicks.size(), 1);
    QTest::keyClick(&host, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(clicks.size(), 2);
}

void tst_XpProperties::everyAssignmentReportsItsName_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("Enabled") << "Enabled" << QVariant(false);
    QTest::newRow("Font") << "Font" << QVariant(QFont(QStringLiteral("Arial"), 14));
    QTest::newRow("MousePointer") << "MousePointer" << QVariant(11);
    QTest::newRow("ShowFocusRect") << "ShowFocusRect" << QVariant(false);
    QTest::newRow("URL") << "URL" << QVariant(QStringLiteral("https://example.com/"));
    QTest::newRow("Caption") << "Caption" << QVariant(QStringLiteral("&Go"));
    QTest::newRow("ButtonStyle") << "ButtonStyle" << QVariant(0);
    QTest::newRow("PicturePosition") << "PicturePosition" << QVariant(3);
    QTest::newRow("PictureWidth") << "PictureWidth" << QVariant(20);
    QTest::newRow("PictureHeight") << "PictureHeight" << QVariant(20);
    QTest::newRow("PictureSize") << "PictureSize" << QVariant(0);
    QTest::newRow("XPColor_Pressed") << "XPColor_Pressed" << QVariant(quint32(255));
    QTest::newRow("XPColor_Hover") << "XPColor_Hover" << QVariant(quint32(255));
    QTest::newRow("XPDefaultColors") << "XPDefaultColors" << QVariant(false);
    QTest::newRow("BackColor") << "BackColor" << QVariant(quint32(Yellow));
    QTest::newRow("ForeColor") << "ForeColor" << QVariant(quint32(255));
    QTest::newRow("SoundOver") << "SoundOver" << QVariant(QStringLiteral("x.wav"));
    QTest::newRow("SoundClick") << "SoundClick" << QVariant(QStringLiteral("y.wav"));
    QTest::newRow("DefCurHand") << "DefCurHand" << QVariant(true);
    QTest::newRow("XPShowBorderAlways") << "XPShowBorderAlways" << QVariant(true);
    QTest::newRow("MaskColor") << "MaskColor" << QVariant(quint32(255));
    QTest::newRow("TransparentBG") << "TransparentBG" << QVariant(true);
    QTest::newRow("BEVEL") << "BEVEL" << QVariant::fromValue(short(3));
    QTest::newRow("BEVELDEPTH") << "BEVELDEPTH" << QVariant::fromValue(short(-2));
}

void tst_XpProperties::everyAssignmentReportsItsName()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    QSignalSpy notices(&button, &XpBs::propertyChanged);
    QVERIFY(button.setProperty(qPrintable(property), value));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(), property);
    QCOMPARE(button.property(qPrintable(property)), value);
}

void tst_XpProperties::versionCannotBeChanged()
{
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    QSignalSpy notices(&button, &XpBs::propertyChanged);
    button.setVersion(QStringLiteral("999"));
    QCOMPARE(button.version(), QStringLiteral("030102-155"));
    QCOMPARE(notices.size(), 0);
}

void tst_XpProperties::xpStyleTurnsTransparencyOff()
{
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    button.setTransparentBG(true);
    QSignalSpy notices(&button, &XpBs::propertyChanged);
    button.setButtonStyle(XPTheme);
    QVERIFY(!button.TransparentBG());
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[0].first().toString(), QStringLiteral("TransparentBG"));
    QCOMPARE(notices[1].first().toString(), QStringLiteral("ButtonStyle"));
    QVERIFY(!button.mask().isEmpty());
}

void tst_XpProperties::pictureSizePresets_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Small16") << false << 0 << QSize(16, 16);
    QTest::newRow("Large32") << true << 1 << QSize(32, 32);
    QTest::newRow("NaturalSize, no picture") << false << 2 << QSize(32, 32);
    QTest::newRow("NaturalSize, 48 x 20 picture") << true << 2 << QSize(48, 20);
    QTest::newRow("unlisted keeps custom size") << true << 5 << QSize(7, 9);
}

void tst_XpProperties::pictureSizePresets()
{
    QFETCH(bool, withPicture);
    QFETCH(int, preset);
    QFETCH(QSize, size);
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    if (withPicture)
        button.setPicture(solidBitmap({48, 20}, Qt::red));
    button.setPictureWidth(7);
    button.setPictureHeight(9);
    button.setPictureSize(preset);
    QCOMPARE(QSize(button.PictureWidth(), button.PictureHeight()), size);
}

void tst_XpProperties::pictureAssignment()
{
    XpBs button(nullptr, QStringLiteral("XpBs1"));
    button.setPictureSize(NaturalSize);
    QSignalSpy notices(&button, &XpBs::propertyChanged);
    button.setPicture(solidBitmap({48, 20}, Qt::red));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(button.OriginalPicSizeW(), 48);
    QCOMPARE(button.OriginalPicSizeH(), 20);
    QCOMPARE(QSize(button.PictureWidth(), button.PictureHeight()), QSize(48, 20));
    // Taking the picture away leaves the drawn size and stands for a 32 x 32 picture.
    button.setPicture(XpPicture());
    QCOMPARE(button.OriginalPicSizeW(), 32);
    QCOMPARE(button.OriginalPicSizeH(), 32);
    QCOMPARE(button.PictureWidth(), 48);
}

void tst_XpProperties::hoverPictureIsShownInsteadOfPicture()
{
    QWidget host;
    host.resize(200, 100);
    XpBs* button = new XpBs(&host, QStringLiteral("XpBs1"));
    button->setGeometry(0, 0, 80, 40);
    const XpPicture normal = solidBitmap({8, 8}, Qt::red);
    const XpPicture hover = solidBitmap({8, 8}, Qt::blue);
    button->setPicture(normal);
    button->setPictureHover(hover);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QVERIFY(button->Picture() == hover);
}

void tst_XpProperties::savingWritesChangedValuesInOrder()
{
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setBEVELDEPTH(2);
    button.setBEVEL(3);
    button.setTransparentBG(true);
    button.setMaskColor(RGB(1, 2, 3));
    button.setXPShowBorderAlways(true);
    button.setDefCurHand(true);
    button.setSoundClick(QStringLiteral("c.wav"));
    button.setSoundOver(QStringLiteral("o.wav"));
    button.setForeColor(RGB(0, 0, 255));
    button.setBackColor(Yellow);
    button.setXPDefaultColors(false);
    button.setXPColor_Hover(RGB(9, 9, 9));
    button.setXPColor_Pressed(RGB(8, 8, 8));
    button.setURL(QStringLiteral("https://example.com/"));
    button.setShowFocusRect(false);
    button.setMousePointer(99);
    button.setMouseIcon(XpPicture::icon(QImage(16, 16, QImage::Format_ARGB32)));
    button.setFont(QFont(QStringLiteral("Arial"), 20));
    button.setEnabled(false);
    button.setPictureHover(solidBitmap({4, 4}, Qt::blue));
    button.setPicture(solidBitmap({40, 30}, Qt::red));
    button.setPictureSize(0);
    button.setPictureHeight(17);
    button.setPictureWidth(18);
    button.setButtonStyle(Raised3D);
    button.setPicturePosition(PictureBelow);
    button.setCaption(QStringLiteral("&Go"));
    XpPropertyBag bag;
    button.WriteProperties(bag);
    const QStringList order{"Caption",
                            "PicturePosition",
                            "ButtonStyle",
                            "Picture",
                            "PictureWidth",
                            "PictureHeight",
                            "PictureSize",
                            "OriginalPicSizeW",
                            "OriginalPicSizeH",
                            "PictureHover",
                            "Enabled",
                            "Font",
                            "MouseIcon",
                            "MousePointer",
                            "ShowFocusRect",
                            "URL",
                            "XPColor_Pressed",
                            "XPColor_Hover",
                            "XPDefaultColors",
                            "BackColor",
                            "ForeColor",
                            "SoundOver",
                            "SoundClick",
                            "DefCurHand",
                            "XPShowBorderAlways",
                            "MaskColor",
                            "TransparentBG",
                            "BEVEL",
                            "BEVELDEPTH"};
    QCOMPARE(bag.keys(), order);
}

void tst_XpProperties::savingANewInstanceWritesNothing()
{
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs1"));
    XpPropertyBag bag;
    button.WriteProperties(bag);
    // A new instance has no picture, which saves as a picture size of 0 rather than 32.
    QCOMPARE(bag.keys(), (QStringList{"OriginalPicSizeW", "OriginalPicSizeH"}));
}

void tst_XpProperties::roundTrip()
{
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setCaption(QStringLiteral("Log&in"));
    button.setButtonStyle(XPTheme);
    button.setBackColor(RGB(0, 255, 0));
    button.setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    button.setBEVELDEPTH(-3);
    button.setMaskColor(0x00FF00FF);
    button.setXPColor_Hover(SystemColor::Highlight);
    button.setPicture(solidBitmap({24, 24}, Qt::red));
    button.setURL(QStringLiteral("mailto:a@b.c"));
    button.setEnabled(false);
    XpPropertyBag bag;
    button.WriteProperties(bag);

    XpBs copy(&host, QStringLiteral("XpBs1"));
    copy.ReadProperties(bag);
    for (const char* name : {"Caption", "ButtonStyle", "BackColor", "BEVELDEPTH", "MaskColor",
                             "XPColor_Hover", "URL", "Enabled", "PictureWidth"})
        QCOMPARE(copy.property(name), button.property(name));
    QCOMPARE(copy.Font().bold(), true);
    QVERIFY(copy.Picture() == button.Picture());
    QCOMPARE(copy.OriginalPicSizeW(), 24);
    QCOMPARE(copy.AccessKeys(), QStringLiteral("i"));
    QVERIFY(!copy.mask().isEmpty());
}

void tst_XpProperties::absentKeysTakeDefaults()
{
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs3"));
    button.setBackColor(Yellow);
    button.setCaption(QStringLiteral("x"));
    button.ReadProperties(XpPropertyBag());
    QCOMPARE(button.OriginalPicSizeW(), 32);
    QCOMPARE(button.OriginalPicSizeH(), 32);
    QCOMPARE(button.Caption(), QStringLiteral("XpBs3"));
    QCOMPARE(button.BackColor(), OleColor(0x8000000F));
    QCOMPARE(button.MousePointer(), 0);
    QCOMPARE(button.AccessKeys(), QString());
}

void tst_XpProperties::definitionFileRoundTripWithPictures()
{
    QTemporaryDir dir;
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setCaption(QStringLiteral("  \"Quoted\" \\ and\nnew line "));
    button.setPicture(solidBitmap({12, 10}, Qt::red));
    QImage iconImage(16, 16, QImage::Format_ARGB32);
    iconImage.fill(qRgba(0, 0, 255, 255));
    button.setPictureHover(XpPicture::icon(iconImage));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setItalic(true);
    button.setFont(font);
    XpPropertyBag bag;
    button.WriteProperties(bag);
    bag.set(QStringLiteral("Width"), QStringLiteral("1200"));
    ButtonDefinitions definitions;
    definitions.setButton(QStringLiteral("XpBs1"), bag);
    const QString path = dir.filePath(QStringLiteral("frmtest.xpbs"));
    QVERIFY(definitions.write(path));

    const XpPropertyBag read = ButtonDefinitions::read(path).button(QStringLiteral("XpBs1"));
    QCOMPARE(read.keys(), bag.keys());
    XpBs copy(&host, QStringLiteral("XpBs1"));
    copy.ReadProperties(read);
    QCOMPARE(copy.Caption(), button.Caption());
    QCOMPARE(copy.Picture().kind(), XpPicture::Kind::Bitmap);
    QCOMPARE(copy.Picture().image().pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(copy.PictureHover().kind(), XpPicture::Kind::Icon);
    QCOMPARE(copy.Font().pointSizeF(), 8.25);
    QVERIFY(copy.Font().italic());
    QCOMPARE(read.readInt32(QStringLiteral("Width"), 0), 1200);
}

namespace {

// Saves `button` into a definition file in `folder` and builds a new button from it.
std::unique_ptr<XpBs> savedAndLoaded(const XpBs& button, const QTemporaryDir& folder)
{
    XpPropertyBag bag;
    button.WriteProperties(bag);
    ButtonDefinitions definitions;
    definitions.setButton(button.objectName(), bag);
    const QString path = folder.filePath(QStringLiteral("frmtest.xpbs"));
    if (!definitions.write(path))
        return nullptr;
    auto copy = std::make_unique<XpBs>(button.parentWidget(), button.objectName());
    copy->ReadProperties(ButtonDefinitions::read(path).button(button.objectName()));
    return copy;
}

} // namespace

void tst_XpProperties::fontSurvivesSaving_data()
{
    QTest::addColumn<QFont>("font");
    QFont pixels(QStringLiteral("Arial"));
    pixels.setPixelSize(13);
    pixels.setBold(true);
    QTest::newRow("pixel size, bold") << pixels;
    QFont fraction(QStringLiteral("Arial"));
    fraction.setPointSizeF(9.1);
    fraction.setUnderline(true);
    fraction.setStrikeOut(true);
    QTest::newRow("point size with a fraction") << fraction;
    QTest::newRow("whole point size") << QFont(QStringLiteral("Liberation Serif"), 11);
}

void tst_XpProperties::fontSurvivesSaving()
{
    QFETCH(QFont, font);
    QTemporaryDir dir;
    QWidget host;
    host.setFont(QFont(QStringLiteral("Arial"), 20));
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setFont(font);
    const std::unique_ptr<XpBs> copy = savedAndLoaded(button, dir);
    QVERIFY(copy);
    const QFont loaded = copy->Font();
    QCOMPARE(loaded.family(), font.family());
    QCOMPARE(loaded.pixelSize(), font.pixelSize());
    QCOMPARE(loaded.pointSizeF(), font.pointSizeF());
    QCOMPARE(loaded.bold(), font.bold());
    QCOMPARE(loaded.italic(), font.italic());
    QCOMPARE(loaded.underline(), font.underline());
    QCOMPARE(loaded.strikeOut(), font.strikeOut());
}

void tst_XpProperties::drawingSurvivesSaving()
{
    QTemporaryDir dir;
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setPictureSize(NaturalSize);
    button.setPicture(XpPicture::drawing({40, 30}));
    button.setPictureHover(XpPicture::drawing({12, 10}));
    std::unique_ptr<XpBs> copy = savedAndLoaded(button, dir);
    QVERIFY(copy);
    QCOMPARE(copy->Picture().kind(), XpPicture::Kind::Drawing);
    QVERIFY(copy->Picture() == button.Picture());
    QVERIFY(copy->PictureHover() == button.PictureHover());
    QCOMPARE(copy->OriginalPicSizeW(), 40);
    QCOMPARE(copy->PictureHeight(), 30);

    // A drawing the definition names is written back as it was read.
    const QByteArray document =
        "<?xml version=\"1.0\"?>\n<!-- kept -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24px\" height=\"16\">"
        "<rect width=\"5\" height=\"5\"/></svg>\n";
    QFile own(dir.filePath(QStringLiteral("own.svg")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(document);
    own.close();
    const XpPicture read = XpPicture::fromFile(own.fileName());
    QCOMPARE(read.kind(), XpPicture::Kind::Drawing);
    QCOMPARE(read.size(), QSize(24, 16));
    copy->setPicture(read);
    copy = savedAndLoaded(*copy, dir);
    QVERIFY(copy);
    QFile written(dir.filePath(QStringLiteral("XpBs1_Picture.svg")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), document);
    QVERIFY(copy->Picture() == read);

    // A drawing without a size of its own in pixels is no picture.
    for (const QByteArray& sizeless :
         {QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
          QByteArray("<svg width=\"3cm\" height=\"2cm\"/>"),
          QByteArray("<svg width=\"99999\" height=\"2\"/>"),
          QByteArray("<html width=\"3\" height=\"2\"/>"), QByteArray("<svg")}) {
        QFile file(dir.filePath(QStringLiteral("sizeless.svg")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(sizeless);
        file.close();
        QVERIFY2(XpPicture::fromFile(file.fileName()).isEmpty(), sizeless.constData());
    }
}

void tst_XpProperties::pictureThatCannotBeWrittenKeepsTheFilesValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frmtest.xpbs"));
    QWidget host;
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setPicture(solidBitmap({12, 10}, Qt::red));
    XpPropertyBag bag;
    button.WriteProperties(bag);
    ButtonDefinitions definitions;
    definitions.setButton(QStringLiteral("XpBs1"), bag);
    QVERIFY(definitions.write(path));

    // Larger than a definition's picture may be: it would not be read back.
    button.setPicture(solidBitmap({5000, 2}, Qt::blue));
    button.setCaption(QStringLiteral("Saved"));
    XpPropertyBag changed;
    button.WriteProperties(changed);
    definitions.setButton(QStringLiteral("XpBs1"), changed);
    QVERIFY(!definitions.write(path));

    XpBs copy(&host, QStringLiteral("XpBs1"));
    copy.ReadProperties(ButtonDefinitions::read(path).button(QStringLiteral("XpBs1")));
    QCOMPARE(copy.Caption(), QStringLiteral("Saved"));
    QCOMPARE(copy.Picture().kind(), XpPicture::Kind::Bitmap);
    QCOMPARE(copy.Picture().size(), QSize(12, 10));
    QCOMPARE(copy.Picture().image().pixel(3, 3), qRgb(255, 0, 0));

    // Without an earlier value there is nothing to keep, and the save still says so.
    const QString fresh = dir.filePath(QStringLiteral("frmfresh.xpbs"));
    QVERIFY(!definitions.write(fresh));
    QVERIFY(!ButtonDefinitions::read(fresh)
                 .button(QStringLiteral("XpBs1"))
                 .contains(QStringLiteral("Picture")));
}

void tst_XpProperties::hostileDefinitionFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("wrong types and huge numbers") << QByteArray("[Pawtend.XpBs XpBs1]\n"
                                                                "ButtonStyle = three\n"
                                                                "BackColor = 99999999999999999999\n"
                                                                "ForeColor = &H1FFFFFFFF\n"
                                                                "BEVEL = 40000\n"
                                                                "BEVELDEPTH = &H12345\n"
                                                                "PictureWidth = 1e9\n"
                                                                "Enabled = maybe\n"
                                                                "Font = , 9\n"
                                                                "Picture = ../../../../etc/passwd\n"
                                                                "PictureHover = /etc/passwd\n"
                                                                "MouseIcon = missing.png\n"
                                                                "Caption = \"unterminated\n"
                                                                "OriginalPicSizeW = -\n");
    QTest::newRow("truncated") << QByteArray(
        "[Pawtend.XpBs XpBs1]\nButtonStyle = 0\nCaption = \"Sta");
    QTest::newRow("binary junk") << QByteArray(
        "\x00\xff\xfe[\x01]=\x02\n[Pawtend.XpBs XpBs1\n=\n===\n", 27);
    QTest::newRow("another class") << QByteArray("[Other.Control XpBs1]\nButtonStyle = 0\n");
    QTest::newRow("huge font size")
        << QByteArray("[Pawtend.XpBs XpBs1]\nFont = Arial, 100000000\n");
    QTest::newRow("huge pixel size")
        << QByteArray("[Pawtend.XpBs XpBs1]\nFont = Arial, 100000000px\n");
    QTest::newRow("no pixels") << QByteArray("[Pawtend.XpBs XpBs1]\nFont = Arial, 0px\n");
}

void tst_XpProperties::hostileDefinitionFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("resources/buttons"));
    QFile file(dir.filePath(QStringLiteral("resources/buttons/frmhostile.xpbs")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QWidget host;
    XpBs* button = loadButton(&host, QStringLiteral("frmhostile"), QStringLiteral("XpBs1"));
    QDir::setCurrent(previous);
    QVERIFY(button->ButtonStyle() == FlatHighlight || button->ButtonStyle() == Raised3D);
    QCOMPARE(button->BackColor(), OleColor(0x8000000F));
    QCOMPARE(button->ForeColor(), OleColor(0x80000012));
    QCOMPARE(button->BEVEL(), short(1));
    QCOMPARE(button->BEVELDEPTH(), short(8));
    QCOMPARE(button->PictureWidth(), 32);
    QVERIFY(button->Enabled());
    QVERIFY(button->Picture().isEmpty());
    QVERIFY(button->PictureHover().isEmpty());
    QCOMPARE(button->Caption(), QStringLiteral("XpBs1"));
    QCOMPARE(button->OriginalPicSizeW(), 32);
    QCOMPARE(button->Font().family(), host.font().family());
    QVERIFY(!button->image().isNull());
}

void tst_XpProperties::programWindowsDefinitions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<OleColor>("backColor");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QRect>("geometry");
    const OleColor face = SystemColor::ButtonFace;
    const OleColor green = RGB(0, 255, 0);
    const OleColor orange = RGB(255, 128, 0);
    const QString sans = QStringLiteral("MS Sans Serif");
    QTest::newRow("frmlogin") << "frmlogin" << "XpBs1" << "Login" << Yellow << "Arial"
                              << QRect(0, 0, 89, 25);
    QTest::newRow("frmdaily") << "frmdaily" << "XpBs1" << "Start Now!" << face << "Arial"
                              << QRect(8, 232, 249, 25);
    QTest::newRow("frmcheap") << "frmcheap" << "command1" << "Start" << face << sans
                              << QRect(0, 0, 121, 17);
    QTest::newRow("frmmnu1 1") << "frmmnu1" << "XpBs1" << "Check &Account" << Yellow << sans
                               << QRect(0, 0, 113, 25);
    QTest::newRow("frmmnu1 2") << "frmmnu1" << "XpBs2" << "Log&in" << green << sans
                               << QRect(0, 24, 113, 25);
    QTest::newRow("frmmnu1 3") << "frmmnu1" << "XpBs3" << "Log&out" << orange << sans
                               << QRect(0, 48, 113, 25);
    QTest::newRow("frmmnu2 1") << "frmmnu2" << "XpBs1" << "A&bout" << green << sans
                               << QRect(0, 0, 73, 25);
    QTest::newRow("frmmnu2 2") << "frmmnu2" << "XpBs2" << "&Exit" << orange << sans
                               << QRect(0, 24, 73, 25);
    QTest::newRow("frmmnu3 1") << "frmmnu3" << "XpBs1" << "&Donation Grabber" << Yellow << sans
                               << QRect(0, 0, 121, 25);
    QTest::newRow("frmmnu3 2") << "frmmnu3" << "XpBs2" << "&Cheap Search" << Yellow << sans
                               << QRect(0, 24, 121, 25);
}

void tst_XpProperties::programWindowsDefinitions()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(OleColor, backColor);
    QFETCH(QString, family);
    QFETCH(QRect, geometry);
    QWidget host;
    XpBs* button = loadButton(&host, window, name);
    QCOMPARE(button->parentWidget(), &host);
    QCOMPARE(button->objectName(), name);
    QCOMPARE(button->Caption(), caption);
    QCOMPARE(button->ButtonStyle(), int(XPTheme));
    QCOMPARE(button->BackColor(), backColor);
    QCOMPARE(button->Font().family(), family);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->MousePointer(), 99);
    QCOMPARE(button->OriginalPicSizeW(), 0);
    QCOMPARE(button->OriginalPicSizeH(), 0);
    QCOMPARE(button->AccessKeys(), AccessKeyOf(caption));
}

void tst_XpProperties::undefinedButtonGetsDefaults()
{
    QWidget host;
    XpBs* button = loadButton(&host, QStringLiteral("frmnowhere"), QStringLiteral("XpBs9"));
    QCOMPARE(button->Caption(), QStringLiteral("XpBs9"));
    QCOMPARE(button->ButtonStyle(), int(FlatHighlight));
    QCOMPARE(button->OriginalPicSizeW(), 32);
}

QTEST_MAIN(tst_XpProperties)
#include "tst_XpProperties.moc"
