// What the button draws, checked pixel by pixel on its finished image.
#include "XpTestSupport.h"

#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpCaptionText.h"
#include "xpbutton/XpFace.h"

#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include <QtTest>

using namespace testsupport;

class tst_XpRendering : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useClassicPalette(); }

    void colourFunctions_data();
    void colourFunctions();
    void schemeColoursComeFromThePalette();

    void flatLookFills_data();
    void flatLookFills();
    void raisedBorderPixels();
    void hotTrackDrawsNoBorderAtRest();
    void noBorderLookNeverDrawsOne();
    void bevelRings();
    void negativeBevelDepthClampsAtZero();
    void defaultFrameAddsInnerShadow();
    void sunkenBorderPixels_data();
    void sunkenBorderPixels();
    void flatBorderShowsAlwaysWhenAsked_data();
    void flatBorderShowsAlwaysWhenAsked();
    void transparentBackdrop_data();
    void transparentBackdrop();

    void xpFaceRows_data();
    void xpFaceRows();
    void xpFaceEdges_data();
    void xpFaceEdges();
    void xpRingsAndFocusMark();
    void disabledXpFace();
    void cornerPixelsAreOutsideTheOutline();
    void programsYellowButtonFromItsDefinition();

    void captionIsCentredInContent();
    void captionWithoutTabsIsSetAsThePlatformSetsIt_data();
    void captionWithoutTabsIsSetAsThePlatformSetsIt();
    void captionTabsStopEveryAverageCharacter();
    void pictureBesideCaption();
    void pictureOnlyLayout_data();
    void pictureOnlyLayout();
    void unlistedPicturePositionKeepsPreviousPlace();
    void bitmapKeyColourIsTransparent();
    void iconIgnoresMaskColour();
    void maskColourMayNameASchemeColour_data();
    void maskColourMayNameASchemeColour();
    void iconScalesOnlyItsOwnSizeRegion();
    void flatLookLiftsPictureOverItsShadow();
    void pressedContentMovesDownRight();
    void disabledPictureIsEmbossed();
    void drawingIsNeverDrawn();
    void hugePictureSizesDrawNothing_data();
    void hugePictureSizesDrawNothing();
    void tinyButtonIsWidened();
};

void tst_XpRendering::colourFunctions_data()
{
    QTest::addColumn<OleColor>("colour");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("shaded");
    QTest::newRow("lightens to white") << RGB(236, 233, 216) << 48 << "RGB(255, 255, 255)";
    QTest::newRow("blue moves by its share, toward zero")
        << RGB(100, 100, 100) << -24 << "RGB(76, 76, 88)";
    QTest::newRow("black stays black") << RGB(0, 0, 0) << -8 << "RGB(0, 0, 0)";
    QTest::newRow("yellow's blue stays 0") << Yellow << 48 << "RGB(255, 255, 0)";
    QTest::newRow("hover ring top edge") << RGB(225, 153, 71) << 90 << "RGB(255, 243, 104)";
    QTest::newRow("blue steps by its share") << RGB(184, 184, 184) << -8 << "RGB(176, 176, 177)";
}

void tst_XpRendering::colourFunctions()
{
    QFETCH(OleColor, colour);
    QFETCH(int, amount);
    QFETCH(QString, shaded);
    QCOMPARE(rgbText(ShadeColor(colour, amount)), shaded);
}

void tst_XpRendering::schemeColoursComeFromThePalette()
{
    const QPalette palette = QApplication::palette();
    QCOMPARE(rgbText(ResolveColor(SystemColor::Highlight, palette)), rgbText(Highlight));
    QCOMPARE(rgbText(ResolveColor(SystemColor::ButtonFace, palette)), rgbText(ButtonFace));
    QCOMPARE(rgbText(ResolveColor(SystemColor::DarkShadow3D, palette)), rgbText(DarkShadow3D));
    QCOMPARE(ResolveColor(RGB(1, 2, 3), palette), RGB(1, 2, 3));
    QCOMPARE(rgbText(MakeRGB(300, -5, 128)), QStringLiteral("RGB(255, 0, 128)"));
}

void tst_XpRendering::flatLookFills_data()
{
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("edge");
    QTest::newRow("at rest: no border")
        << false << false << rgbText(ButtonFace) << rgbText(ButtonFace);
    QTest::newRow("under the pointer") << true << false << "RGB(220, 255, 255)" << "RGB(0, 0, 0)";
    QTest::newRow("pressed away from the pointer") << false << true << "RGB(205, 245, 255)"
                                                   << "RGB(205, 245, 255)";
    QTest::newRow("pressed under the pointer")
        << true << true << "RGB(205, 245, 255)" << "RGB(0, 0, 0)";
}

void tst_XpRendering::flatLookFills()
{
    QFETCH(bool, hover);
    QFETCH(bool, pressed);
    QFETCH(QString, face);
    QFETCH(QString, edge);
    Look look;
    look.flags.Hover = hover;
    look.flags.Pressed = pressed;
    const QImage& image = look.paint({60, 20});
    QCOMPARE(pixel(image, 2, 2), face);
    QCOMPARE(pixel(image, 0, 0), edge);
    QCOMPARE(pixel(image, 59, 19), edge);
}

void tst_XpRendering::raisedBorderPixels()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    const QImage& image = look.paint({60, 20});
    for (int x = 0; x < 60; ++x)
        QCOMPARE(pixel(image, x, 0), rgbText(Highlight3D));
    for (int y = 0; y < 20; ++y)
        QCOMPARE(pixel(image, 0, y), rgbText(Highlight3D));
    for (int x = 1; x < 60; ++x)
        QCOMPARE(pixel(image, x, 19), rgbText(ButtonShadow));
    for (int y = 1; y < 20; ++y)
        QCOMPARE(pixel(image, 59, y), rgbText(ButtonShadow));
    QCOMPARE(pixel(image, 1, 1), rgbText(ButtonFace));
}

void tst_XpRendering::hotTrackDrawsNoBorderAtRest()
{
    Look rest;
    rest.properties.ButtonStyle = HotTrack;
    QCOMPARE(pixel(rest.paint({60, 20}), 0, 0), rgbText(ButtonFace));
    QCOMPARE(pixel(rest.surface.image(), 59, 19), rgbText(ButtonFace));

    Look hot;
    hot.properties.ButtonStyle = HotTrack;
    hot.flags.Hover = true;
    Look raised;
    raised.properties.ButtonStyle = Raised3D;
    QCOMPARE(hot.paint({60, 20}), raised.paint({60, 20}));
}

void tst_XpRendering::noBorderLookNeverDrawsOne()
{
    for (const bool hover : {false, true}) {
        for (const bool pressed : {false, true}) {
            Look look;
            look.properties.ButtonStyle = NoBorder;
            look.isDefault = true;
            look.flags = {false, pressed, hover, false};
            QImage plain(60, 20, QImage::Format_RGB32);
            plain.fill(toQRgb(ButtonFace));
            QCOMPARE(look.paint({60, 20}), plain);
        }
    }
}

void tst_XpRendering::bevelRings()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.BackColor = RGB(200, 200, 200);
    look.properties.BEVEL = 2;
    look.properties.BEVELDEPTH = 8;
    const QImage& image = look.paint({60, 20});
    // The right and bottom sides show the rings; the top and left edges are lit over them.
    QCOMPARE(pixel(image, 57, 10), QStringLiteral("RGB(192, 192, 192)"));
    QCOMPARE(pixel(image, 58, 10), QStringLiteral("RGB(184, 184, 184)"));
    QCOMPARE(pixel(image, 59, 10), QStringLiteral("RGB(176, 176, 177)"));
    QCOMPARE(pixel(image, 30, 17), QStringLiteral("RGB(192, 192, 192)"));
    QCOMPARE(pixel(image, 30, 2), QStringLiteral("RGB(208, 208, 208)"));
    QCOMPARE(pixel(image, 30, 1), QStringLiteral("RGB(216, 216, 216)"));
    QCOMPARE(pixel(image, 30, 0), QStringLiteral("RGB(224, 224, 224)"));
    QCOMPARE(pixel(image, 2, 10), QStringLiteral("RGB(208, 208, 208)"));
    QCOMPARE(pixel(image, 0, 10), QStringLiteral("RGB(224, 224, 224)"));
    QCOMPARE(pixel(image, 30, 10), QStringLiteral("RGB(200, 200, 200)"));
}

void tst_XpRendering::negativeBevelDepthClampsAtZero()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.BackColor = RGB(10, 10, 10);
    look.properties.BEVEL = 2;
    look.properties.BEVELDEPTH = -8;
    const QImage& image = look.paint({60, 20});
    // Lightening by a negative depth darkens the top edges down to black, never below.
    QCOMPARE(pixel(image, 30, 0), QStringLiteral("RGB(0, 0, 0)"));
    QCOMPARE(pixel(image, 30, 2), QStringLiteral("RGB(2, 2, 2)"));
}

void tst_XpRendering::defaultFrameAddsInnerShadow()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.flags.Focused = true;
    look.properties.ShowFocusRect = false;
    const QImage& image = look.paint({60, 20});
    QCOMPARE(pixel(image, 30, 18), rgbText(ButtonShadow));
    QCOMPARE(pixel(image, 58, 10), rgbText(ButtonShadow));
    QCOMPARE(pixel(image, 30, 0), rgbText(Highlight3D));
}

void tst_XpRendering::sunkenBorderPixels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<short>("bevel");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QStringList>("colours");
    const QString shadow = rgbText(ButtonShadow);
    const QString light = rgbText(Highlight3D);
    // Thin: top row and left column in shadow, bottom row and right column lit except where
    // they meet row 0 and column 0.
    const QList<QPoint> thinPoints{{30, 0}, {0, 10}, {30, 19}, {59, 10},
                                   {59, 0}, {0, 19}, {59, 19}, {30, 10}};
    const QStringList thinColours{shadow, shadow, light, light,
                                  shadow, shadow, light, rgbText(ButtonFace)};
    QTest::newRow("Raised3D, thin") << int(Raised3D) << short(1) << thinPoints << thinColours;
    QTest::newRow("HotTrack, thin") << int(HotTrack) << short(1) << thinPoints << thinColours;
    QTest::newRow("unlisted style, thin") << 9 << short(0) << thinPoints << thinColours;
    // Bevel 2, depth 8 on RGB(200, 200, 200): rings lightened outwards, top and left edges
    // darkened outwards (blue by its share).
    QTest::newRow("Raised3D, bevel 2")
        << int(Raised3D) << short(2)
        << QList<QPoint>{{57, 10}, {58, 10}, {59, 10}, {30, 2}, {30, 1}, {30, 0}, {0, 10}}
        << QStringList{"RGB(208, 208, 208)", "RGB(216, 216, 216)", "RGB(224, 224, 224)",
                       "RGB(192, 192, 192)", "RGB(184, 184, 184)", "RGB(176, 176, 177)",
                       "RGB(176, 176, 177)"};
}

void tst_XpRendering::sunkenBorderPixels()
{
    QFETCH(int, style);
    QFETCH(short, bevel);
    QFETCH(QList<QPoint>, points);
    QFETCH(QStringList, colours);
    Look look;
    look.properties.ButtonStyle = style;
    look.properties.BEVEL = bevel;
    if (bevel >= 2)
        look.properties.BackColor = RGB(200, 200, 200);
    look.properties.Caption.clear();
    look.flags.Pressed = true;
    const QImage& image = look.paint({60, 20});
    for (qsizetype i = 0; i < points.size(); ++i)
        QVERIFY2(pixel(image, points[i].x(), points[i].y()) == colours[i],
                 qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                .arg(points[i].x())
                                .arg(points[i].y())
                                .arg(pixel(image, points[i].x(), points[i].y()), colours[i])));
}

void tst_XpRendering::flatBorderShowsAlwaysWhenAsked_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("face");
    const QString blue = QStringLiteral("RGB(0, 0, 255)");
    QTest::newRow("at rest, asked") << true << false << blue << rgbText(ButtonFace);
    QTest::newRow("at rest, not asked")
        << false << false << rgbText(ButtonFace) << rgbText(ButtonFace);
    QTest::newRow("pressed away from the pointer, asked")
        << true << true << blue << "RGB(205, 245, 255)";
    QTest::newRow("pressed away from the pointer, not asked")
        << false << true << "RGB(205, 245, 255)"
        << "RGB(205, 245, 255)";
}

void tst_XpRendering::flatBorderShowsAlwaysWhenAsked()
{
    QFETCH(bool, always);
    QFETCH(bool, pressed);
    QFETCH(QString, edge);
    QFETCH(QString, face);
    Look look;
    look.properties.XPShowBorderAlways = always;
    look.properties.ForeColor = RGB(0, 0, 255);
    look.properties.Caption.clear();
    look.flags.Pressed = pressed;
    const QImage& image = look.paint({60, 20});
    for (const QPoint& edgePixel : {QPoint(0, 0), QPoint(30, 0), QPoint(0, 10), QPoint(59, 10),
                                    QPoint(30, 19), QPoint(59, 19)})
        QCOMPARE(pixel(image, edgePixel.x(), edgePixel.y()), edge);
    QCOMPARE(pixel(image, 1, 1), face);
    QCOMPARE(pixel(image, 30, 10), face);
}

namespace {

// A picture whose every pixel tells where it is: red is x, green is y.
QImage positionPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 128));
    return image;
}

// A window that paints its own background picture.
class PaintedHost : public QWidget {
public:
    explicit PaintedHost(QImage picture)
        : picture_(std::move(picture))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

private:
    QImage picture_;
};

enum class HostBackground { PaletteBrush, StyleSheet, Painted, PlainColour, Nothing };

} // namespace

Q_DECLARE_METATYPE(HostBackground)

void tst_XpRendering::transparentBackdrop_data()
{
    QTest::addColumn<HostBackground>("background");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("showsPicture");
    QTest::newRow("palette brush, HotTrack")
        << HostBackground::PaletteBrush << int(HotTrack) << true;
    QTest::newRow("palette brush, flat")
        << HostBackground::PaletteBrush << int(FlatHighlight) << true;
    QTest::newRow("style sheet, HotTrack") << HostBackground::StyleSheet << int(HotTrack) << true;
    QTest::newRow("style sheet, flat") << HostBackground::StyleSheet << int(FlatHighlight) << true;
    QTest::newRow("painted host, HotTrack") << HostBackground::Painted << int(HotTrack) << true;
    QTest::newRow("painted host, NoBorder") << HostBackground::Painted << int(NoBorder) << true;
    QTest::newRow("plain colour, Raised3D")
        << HostBackground::PlainColour << int(Raised3D) << false;
    QTest::newRow("plain colour, HotTrack")
        << HostBackground::PlainColour << int(HotTrack) << false;
    QTest::newRow("plain colour, flat")
        << HostBackground::PlainColour << int(FlatHighlight) << false;
    QTest::newRow("nothing, HotTrack") << HostBackground::Nothing << int(HotTrack) << false;
}

void tst_XpRendering::transparentBackdrop()
{
    QFETCH(HostBackground, background);
    QFETCH(int, style);
    QFETCH(bool, showsPicture);
    const QImage picture = positionPicture({200, 100});
    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    switch (background) {
    case HostBackground::PaletteBrush: {
        host = std::make_unique<QWidget>();
        QPalette palette = host->palette();
        palette.setBrush(QPalette::Window, QBrush(picture));
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        break;
    }
    case HostBackground::StyleSheet: {
        const QString file = dir.filePath(QStringLiteral("backdrop.png"));
        QVERIFY(picture.save(file));
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("host"));
        host->setStyleSheet(
            QStringLiteral("QWidget#host { background-image: url(%1); }").arg(file));
        break;
    }
    case HostBackground::Painted: host = std::make_unique<PaintedHost>(picture); break;
    case HostBackground::PlainColour: {
        host = std::make_unique<QWidget>();
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, Qt::red);
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        break;
    }
    case HostBackground::Nothing: host = std::make_unique<QWidget>(); break;
    }
    host->resize(200, 100);
    auto* button = new XpBs(host.get(), QStringLiteral("XpBs1"));
    button->setGeometry(20, 10, 60, 20);
    button->setButtonStyle(style);
    button->setCaption(QString());
    button->setBackColor(Yellow);
    button->setTransparentBG(true);
    const QImage& image = button->image();
    for (const QPoint at : {QPoint(3, 3), QPoint(30, 10), QPoint(56, 16)}) {
        const QString expected =
            showsPicture ? rgbText(RGB(20 + at.x(), 10 + at.y(), 128)) : rgbText(Yellow);
        QCOMPARE(pixel(image, at.x(), at.y()), expected);
    }
}

void tst_XpRendering::xpFaceRows_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("colour");
    // At rest row y is ShadeColor(top, -(25 / 25) * y); top = ShadeColor(yellow, 48) = yellow.
    QTest::newRow("rest, row 12") << false << 12 << "RGB(243, 243, 0)";
    QTest::newRow("rest, row 20") << false << 20 << "RGB(235, 235, 0)";
    // Pressed, base = ShadeColor(top, -32) = (223, 223, 0); row H - i by -(0.6 * i) rounded.
    QTest::newRow("pressed, i = 5 (y = 20)") << true << 20 << "RGB(220, 220, 0)";
    QTest::newRow("pressed, i = 13 (y = 12)") << true << 12 << "RGB(215, 215, 0)";
    QTest::newRow("pressed, i = 22 (y = 3)") << true << 3 << "RGB(210, 210, 0)";
    QTest::newRow("pressed, bottom inner edge") << true << 23 << "RGB(239, 239, 0)";
    QTest::newRow("pressed, top inner edge") << true << 1 << "RGB(191, 191, 0)";
}

void tst_XpRendering::xpFaceRows()
{
    QFETCH(bool, pressed);
    QFETCH(int, row);
    QFETCH(QString, colour);
    Look look;
    look.properties.ButtonStyle = XPTheme;
    look.properties.BackColor = Yellow;
    look.properties.Caption.clear();
    look.flags.Pressed = pressed;
    const QImage& image = look.paint({89, 25});
    QCOMPARE(pixel(image, 44, row), colour);
    QCOMPARE(pixel(image, 44, 0), rgbText(DarkShadow3D));
    QCOMPARE(pixel(image, 1, 1), rgbText(DarkShadow3D));
    QCOMPARE(pixel(image, 87, 23), rgbText(DarkShadow3D));
}

void tst_XpRendering::xpFaceEdges_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shade");
    // On an 89 x 25 face, each edge sampled where no later edge covers it; shaded from the top
    // colour at rest and from the base colour while pressed.
    QTest::newRow("plain: bottom, row H - 2") << false << QPoint(44, 23) << -48;
    QTest::newRow("plain: above the bottom, row H - 3") << false << QPoint(44, 22) << -32;
    QTest::newRow("plain: right, column W - 2") << false << QPoint(87, 12) << -36;
    QTest::newRow("plain: inside the right, column W - 3") << false << QPoint(86, 12) << -24;
    QTest::newRow("plain: top, row 1") << false << QPoint(44, 1) << 16;
    QTest::newRow("plain: below the top, row 2") << false << QPoint(44, 2) << 10;
    QTest::newRow("plain: left, column 1") << false << QPoint(1, 12) << -5;
    QTest::newRow("plain: inside the left, column 2") << false << QPoint(2, 12) << -10;
    QTest::newRow("plain: row 2 reaches column W - 3") << false << QPoint(86, 2) << 10;
    QTest::newRow("plain: row H - 3 starts at column 1") << false << QPoint(1, 22) << -5;
    QTest::newRow("pressed: above the bottom, row H - 3") << true << QPoint(44, 22) << 10;
    QTest::newRow("pressed: right, column W - 2") << true << QPoint(87, 12) << 5;
    QTest::newRow("pressed: inside the right, column W - 3") << true << QPoint(86, 12) << 0;
    QTest::newRow("pressed: below the top, row 2") << true << QPoint(44, 2) << -24;
    QTest::newRow("pressed: left, column 1") << true << QPoint(1, 12) << -32;
    QTest::newRow("pressed: inside the left, column 2") << true << QPoint(2, 12) << -22;
    QTest::newRow("pressed: column 2 covers row 2") << true << QPoint(2, 2) << -22;
    QTest::newRow("pressed: column W - 2 reaches row H - 3") << true << QPoint(87, 22) << 5;
}

void tst_XpRendering::xpFaceEdges()
{
    QFETCH(bool, pressed);
    QFETCH(QPoint, at);
    QFETCH(int, shade);
    Look look;
    look.properties.ButtonStyle = XPTheme;
    look.properties.BackColor = RGB(100, 150, 192);
    look.properties.Caption.clear();
    look.flags.Pressed = pressed;
    const OleColor top = ShadeColor(RGB(100, 150, 192), 48);
    QCOMPARE(rgbText(top), QStringLiteral("RGB(148, 198, 240)"));
    const OleColor base = ShadeColor(top, -32);
    QCOMPARE(rgbText(base), QStringLiteral("RGB(116, 166, 200)"));
    const QImage& image = look.paint({89, 25});
    QCOMPARE(pixel(image, at.x(), at.y()), rgbText(ShadeColor(pressed ? base : top, shade)));
}

void tst_XpRendering::xpRingsAndFocusMark()
{
    Look hot;
    hot.properties.ButtonStyle = XPTheme;
    hot.flags.Hover = true;
    hot.flags.Focused = true;
    hot.properties.Caption.clear();
    const QImage& image = hot.paint({89, 25});
    // The hover ring lies over the focus ring.
    QCOMPARE(pixel(image, 44, 1), QStringLiteral("RGB(255, 243, 104)"));
    QCOMPARE(pixel(image, 1, 12), QStringLiteral("RGB(225, 153, 71)"));
    QCOMPARE(pixel(image, 44, 23), rgbText(ShadeColor(RGB(225, 153, 71), -40)));

    Look focused;
    focused.properties.ButtonStyle = XPTheme;
    focused.flags.Focused = true;
    focused.properties.Caption.clear();
    const QImage& ring = focused.paint({89, 25});
    QCOMPARE(pixel(ring, 44, 1), rgbText(ShadeColor(RGB(140, 170, 230), 65)));
    // No dotted focus mark in the XP look: the inside rows stay the plain gradient.
    QCOMPARE(pixel(ring, 44, 4), rgbText(ShadeColor(ShadeColor(ButtonFace, 48), -4)));

    Look scheme;
    scheme.properties.ButtonStyle = XPTheme;
    scheme.properties.XPDefaultColors = false;
    scheme.flags.Hover = true;
    scheme.properties.Caption.clear();
    const QImage& own = scheme.paint({89, 25});
    QCOMPARE(pixel(own, 1, 12), rgbText(Light3D));
    QCOMPARE(pixel(own, 44, 1), rgbText(ShadeColor(Light3D, 90)));

    Look flat;
    flat.flags.Focused = true;
    flat.properties.Caption.clear();
    const QImage& marked = flat.paint({60, 20});
    QCOMPARE(pixel(marked, 4, 4), QStringLiteral("RGB(19, 22, 39)"));
    QCOMPARE(pixel(marked, 5, 4), rgbText(ButtonFace));
}

void tst_XpRendering::disabledXpFace()
{
    Look look;
    look.properties.ButtonStyle = XPTheme;
    look.properties.BackColor = Yellow;
    look.enabled = false;
    look.flags.Focused = true;
    look.flags.Hover = true;
    look.properties.Caption = QStringLiteral("Log&in");
    const QImage& image = look.paint({89, 25});
    for (const int y : {2, 3, 12, 21, 22})
        QCOMPARE(pixel(image, 3, y), QStringLiteral("RGB(231, 231, 0)"));
    QCOMPARE(pixel(image, 44, 0), QStringLiteral("RGB(171, 171, 0)"));
    QCOMPARE(pixel(image, 1, 1), QStringLiteral("RGB(183, 183, 0)"));
    QCOMPARE(pixel(image, 87, 23), QStringLiteral("RGB(183, 183, 0)"));
    // The caption is embossed: lit and shadowed, never in ForeColor.
    QSet<QString> colours;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 89; ++x)
            colours << pixel(image, x, y);
    QVERIFY(colours.contains(rgbText(ButtonShadow)));
    QVERIFY(colours.contains(rgbText(Highlight3D)));
    QVERIFY(!colours.contains(QStringLiteral("RGB(0, 0, 0)")));
}

void tst_XpRendering::cornerPixelsAreOutsideTheOutline()
{
    QWidget host;
    host.resize(200, 100);
    XpBs button(&host, QStringLiteral("XpBs1"));
    button.setGeometry(10, 10, 89, 25);
    button.setButtonStyle(XPTheme);
    const QList<QPoint> corners{{0, 0},  {1, 0},  {0, 1},  {87, 0},  {88, 0},  {88, 1},
                                {0, 24}, {1, 24}, {0, 23}, {87, 24}, {88, 24}, {88, 23}};
    for (const QPoint& corner : corners) {
        QVERIFY2(!button.mask().contains(corner),
                 qPrintable(QStringLiteral("(%1, %2)").arg(corner.x()).arg(corner.y())));
        QVERIFY(host.childAt(button.pos() + corner) != &button);
    }
    QCOMPARE(button.mask().boundingRect(), QRect(0, 0, 89, 25));
    for (const QPoint inside : {QPoint(2, 0), QPoint(1, 1), QPoint(86, 24), QPoint(88, 2)})
        QCOMPARE(host.childAt(button.pos() + inside), &button);

    // Another look gets its rectangle back.
    button.setButtonStyle(Raised3D);
    QVERIFY(button.mask().isEmpty());
}

void tst_XpRendering::programsYellowButtonFromItsDefinition()
{
    QWidget host;
    XpBs* button = loadButton(&host, QStringLiteral("frmlogin"), QStringLiteral("XpBs1"));
    QCOMPARE(button->size(), QSize(89, 25));
    QCOMPARE(pixel(button->image(), 3, 12), QStringLiteral("RGB(243, 243, 0)"));
    QCOMPARE(pixel(button->grab().toImage(), 3, 12), QStringLiteral("RGB(243, 243, 0)"));
}

void tst_XpRendering::captionIsCentredInContent()
{
    Look look;
    look.properties.ButtonStyle = XPTheme;
    look.properties.Caption = QStringLiteral("Start Now!");
    const QImage& image = look.paint({249, 25});
    const XpContentLayout& l = look.layout;
    QCOMPARE(l.content, (XpRect{4, 4, 245, 21}));
    // Centred both ways, any odd pixel after the block.
    const int leftRoom = l.caption.left - l.content.left;
    const int rightRoom = l.content.right - l.caption.right;
    QVERIFY2(rightRoom - leftRoom == 0 || rightRoom - leftRoom == 1,
             qPrintable(QString::number(leftRoom)));
    const int topRoom = l.caption.top - l.content.top;
    const int bottomRoom = l.content.bottom - l.caption.bottom;
    QVERIFY(bottomRoom - topRoom == 0 || bottomRoom - topRoom == 1);
    QVERIFY(l.caption.height() < l.content.height()); // one line

    // The text is drawn inside the block, in ForeColor.
    QRect ink;
    for (int y = 3; y < 22; ++y)
        for (int x = 3; x < 246; ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.left() >= l.caption.left && ink.right() < l.caption.right);
    QVERIFY(ink.top() >= l.caption.top && ink.bottom() < l.caption.bottom);
}

void tst_XpRendering::captionWithoutTabsIsSetAsThePlatformSetsIt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("width");
    QTest::newRow("Start Now!") << "Start Now!" << "Arial" << 9.0 << 241;
    QTest::newRow("Check &Account") << "Check &Account" << "MS Sans Serif" << 8.25 << 105;
    QTest::newRow("&Donation Grabber") << "&Donation Grabber" << "MS Sans Serif" << 8.25 << 113;
    QTest::newRow("wrapped, doubled ampersand")
        << "Salt && pepper &with more words" << "Arial" << 9.0 << 60;
    QTest::newRow("word wider than the room") << "Incomprehensibilities" << "Arial" << 9.0 << 40;
    QTest::newRow("only an ampersand") << "&" << "Arial" << 9.0 << 41;
    QTest::newRow("line breaks") << "one\r\ntwo\nthree" << "Arial" << 12.0 << 80;
}

void tst_XpRendering::captionWithoutTabsIsSetAsThePlatformSetsIt()
{
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(int, width);
    QFont font(family);
    font.setPointSizeF(points);
    constexpr int Flags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignTop;
    QImage platform(width + 20, 90, QImage::Format_ARGB32_Premultiplied);
    platform.fill(Qt::white);
    const QFontMetrics metrics(font, &platform);
    const int margin = metrics.averageCharWidth();
    const QRect measured =
        metrics.boundingRect(QRect(0, 0, width - 2 * margin, 1000000), Flags, caption);

    XpCaptionText text;
    const QSize block = text.measure(font, caption, width);
    QCOMPARE(block, QSize(measured.width() + 2 * margin, measured.height()));

    // The caption is set on a transparent layer and laid over the face.
    QImage layer(block, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(margin, 0, block.width() - 2 * margin, block.height()), Flags,
                         caption);
    }
    QPainter(&platform).drawImage(10, 5, layer);
    QImage own(platform.size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::white);
    text.draw(own, font, caption, QPoint(10, 5), block, qRgb(0, 0, 0));
    QCOMPARE(own, platform);
}

void tst_XpRendering::captionTabsStopEveryAverageCharacter()
{
    const QFont font(QStringLiteral("Arial"), 9);
    const QImage screenLike(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &screenLike);
    const int average = metrics.averageCharWidth();
    QVERIFY(average != metrics.horizontalAdvance(QLatin1Char(' ')));
    XpCaptionText text;
    const int one = text.measure(font, QStringLiteral("\tX"), 200).width();
    const int four = text.measure(font, QStringLiteral("\t\t\t\tX"), 200).width();
    // Three more stops; the block is whole pixels around a centred line, so one pixel may round.
    QVERIFY2(std::abs(four - one - 3 * average) <= 1,
             qPrintable(QStringLiteral("%1 - %2").arg(four).arg(one)));

    // Drawn as measured: the X stands four tab stops into the line.
    Look look;
    look.properties.Caption = QStringLiteral("\t\t\t\tX");
    const QImage& image = look.paint({200, 30});
    const XpRect& block = look.layout.caption;
    int inkLeft = 200;
    for (int y = 0; y < 30; ++y)
        for (int x = 2; x < 198; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                inkLeft = std::min(inkLeft, x);
    QVERIFY2(inkLeft >= block.left + average + 4 * average - 1,
             qPrintable(QStringLiteral("ink from %1, block from %2").arg(inkLeft).arg(block.left)));
    QVERIFY(inkLeft < block.right);
}

void tst_XpRendering::pictureBesideCaption()
{
    Look look;
    look.properties.Caption = QStringLiteral("Go");
    look.show(solidBitmap({32, 32}, Qt::red));
    look.paint({120, 40});
    // Make the caption block exactly 40 wide: then the picture stands at (112 - 76) \ 2 + 4.
    const int captionWidth = look.layout.caption.width();
    look.properties.PictureWidth = 32 + (40 - captionWidth);
    look.paint({120, 40});
    const XpContentLayout& l = look.layout;
    QCOMPARE(l.content, (XpRect{4, 4, 116, 36}));
    QCOMPARE(l.picture.left, 22);
    QCOMPARE(l.caption.left, l.picture.right + 4);
    QCOMPARE(l.picture.top, 4);
    QCOMPARE(l.caption.top, (32 - l.caption.height()) / 2 + 4);

    look.properties.PicturePosition = PictureAbove;
    look.paint({120, 80});
    QCOMPARE(look.layout.caption.top, look.layout.picture.bottom + 4);
    look.properties.PicturePosition = PictureRight;
    look.paint({120, 40});
    QCOMPARE(look.layout.picture.left, look.layout.caption.right + 4);
    look.properties.PicturePosition = PictureBelow;
    look.paint({120, 80});
    QCOMPARE(look.layout.picture.top, look.layout.caption.bottom + 4);
}

void tst_XpRendering::pictureOnlyLayout_data()
{
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<int>("left");
    QTest::newRow("even room") << 48 << 32 << 8;
    QTest::newRow("odd room: 3 before, 4 after") << 47 << 32 << 7;
    QTest::newRow("too wide: -7 \\ 2 = -3") << 47 << 46 << 1;
}

void tst_XpRendering::pictureOnlyLayout()
{
    QFETCH(int, buttonWidth);
    QFETCH(int, pictureWidth);
    QFETCH(int, left);
    Look look;
    look.properties.Caption.clear();
    look.show(solidBitmap({32, 32}, Qt::red), {pictureWidth, 32});
    look.paint({buttonWidth, 40});
    QCOMPARE(look.layout.picture, (XpRect{left, 4, left + pictureWidth, 36}));
}

void tst_XpRendering::unlistedPicturePositionKeepsPreviousPlace()
{
    Look look;
    look.properties.Caption = QStringLiteral("Go");
    look.show(solidBitmap({32, 32}, Qt::red));
    look.paint({120, 40});
    const XpRect before = look.layout.picture;
    look.properties.PicturePosition = 5;
    look.paint({120, 40});
    QCOMPARE(look.layout.picture, before);

    Look bare;
    bare.properties.Caption = QStringLiteral("Go");
    bare.paint({120, 40});
    QCOMPARE(look.layout.caption, bare.layout.caption);
}

void tst_XpRendering::bitmapKeyColourIsTransparent()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.Caption.clear();
    look.show(solidBitmap({8, 8}, Qt::red, true));
    const QImage& image = look.paint({40, 24});
    const XpRect at = look.layout.picture;
    QCOMPARE(at, (XpRect{16, 8, 24, 16}));
    QCOMPARE(pixel(image, at.left, at.top), rgbText(ButtonFace));
    QCOMPARE(pixel(image, at.right - 1, at.top), QStringLiteral("RGB(255, 0, 0)"));

    look.properties.MaskColor = RGB(255, 0, 0);
    const QImage& keyedRed = look.paint({40, 24});
    QCOMPARE(pixel(keyedRed, at.left, at.top), QStringLiteral("RGB(0, 0, 0)"));
    QCOMPARE(pixel(keyedRed, at.right - 1, at.top), rgbText(ButtonFace));
}

void tst_XpRendering::iconIgnoresMaskColour()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 8; ++y)
        image.setPixel(0, y, qRgba(0, 0, 0, 0));
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.Caption.clear();
    look.show(XpPicture::icon(image));
    const QImage& drawn = look.paint({40, 24});
    QCOMPARE(pixel(drawn, 17, 10), QStringLiteral("RGB(0, 0, 0)"));
    QCOMPARE(pixel(drawn, 16, 10), rgbText(ButtonFace));
}

void tst_XpRendering::maskColourMayNameASchemeColour_data()
{
    QTest::addColumn<OleColor>("maskColor");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("picture");
    // The scheme's button face, and the same colour given as RGB, key out the same pixels.
    QTest::newRow("scheme entry") << SystemColor::ButtonFace << true << "RGB(255, 0, 0)";
    QTest::newRow("the same colour as RGB") << ButtonFace << true << "RGB(255, 0, 0)";
    QTest::newRow("scheme entry, greyed")
        << SystemColor::ButtonFace << false << rgbText(ButtonShadow);
}

void tst_XpRendering::maskColourMayNameASchemeColour()
{
    QFETCH(OleColor, maskColor);
    QFETCH(bool, enabled);
    QFETCH(QString, picture);
    // Left half in the button face colour, right half red.
    QImage bits(8, 8, QImage::Format_RGB32);
    bits.fill(Qt::red);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            bits.setPixel(x, y, toQRgb(ButtonFace));
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.BackColor = Yellow;
    look.properties.Caption.clear();
    look.properties.MaskColor = maskColor;
    look.enabled = enabled;
    look.show(XpPicture::bitmap(bits));
    const QImage& image = look.paint({40, 24});
    const XpRect at = look.layout.picture;
    QCOMPARE(pixel(image, at.left + 1, at.top + 2), rgbText(Yellow));
    QCOMPARE(pixel(image, at.right - 2, at.top + 2), picture);
}

void tst_XpRendering::iconScalesOnlyItsOwnSizeRegion()
{
    // The icon's own size says 8 x 8: only its red top-left corner is drawn, doubled.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.Caption.clear();
    look.show(XpPicture::icon(image), {16, 16});
    look.properties.OriginalPicSizeW = 8;
    look.properties.OriginalPicSizeH = 8;
    const QImage& drawn = look.paint({40, 24});
    const XpRect at = look.layout.picture;
    QCOMPARE(at, (XpRect{12, 4, 28, 20}));
    for (int y = at.top; y < at.bottom; ++y)
        for (int x = at.left; x < at.right; ++x)
            QCOMPARE(pixel(drawn, x, y), QStringLiteral("RGB(255, 0, 0)"));
}

void tst_XpRendering::flatLookLiftsPictureOverItsShadow()
{
    Look look;
    look.properties.Caption.clear();
    look.show(solidBitmap({8, 8}, Qt::red));
    look.flags.Hover = true;
    const QImage& image = look.paint({40, 24});
    const XpRect at = look.layout.picture;
    QCOMPARE(at, (XpRect{16, 8, 24, 16}));
    QCOMPARE(pixel(image, at.right - 1, at.bottom - 1), QStringLiteral("RGB(146, 146, 146)"));
    QCOMPARE(pixel(image, at.left - 3, at.top - 3), QStringLiteral("RGB(255, 0, 0)"));
    QCOMPARE(pixel(image, at.right - 4, at.bottom - 4), QStringLiteral("RGB(255, 0, 0)"));
    QCOMPARE(pixel(image, at.right, at.bottom), QStringLiteral("RGB(220, 255, 255)"));

    // Pressed in the flat look: nothing moves and no shadow.
    look.flags.Pressed = true;
    const QImage& pressed = look.paint({40, 24});
    QCOMPARE(pixel(pressed, at.left, at.top), QStringLiteral("RGB(255, 0, 0)"));
    QCOMPARE(pixel(pressed, at.right - 1, at.bottom - 1), QStringLiteral("RGB(255, 0, 0)"));
}

void tst_XpRendering::pressedContentMovesDownRight()
{
    Look rest;
    rest.properties.ButtonStyle = Raised3D;
    rest.properties.Caption = QStringLiteral("Go");
    rest.show(solidBitmap({8, 8}, Qt::red));
    const QImage atRest = rest.paint({80, 30}).copy();
    Look pressed;
    pressed.properties = rest.properties;
    pressed.flags.Pressed = true;
    const QImage down = pressed.paint({80, 30});
    const XpRect at = rest.layout.picture;
    QCOMPARE(pixel(down, at.left, at.top), rgbText(ButtonFace));
    QCOMPARE(pixel(down, at.right, at.bottom), QStringLiteral("RGB(255, 0, 0)"));
    // Everything inside the border moved by one pixel.
    QCOMPARE(down.copy(3, 3, 70, 20), atRest.copy(2, 2, 70, 20));
}

void tst_XpRendering::disabledPictureIsEmbossed()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.Caption.clear();
    look.show(solidBitmap({8, 8}, Qt::red));
    look.enabled = false;
    const QImage& image = look.paint({40, 24});
    const XpRect at = look.layout.picture;
    QCOMPARE(pixel(image, at.left, at.top), rgbText(ButtonShadow));
    QCOMPARE(pixel(image, at.right - 1, at.bottom - 1), rgbText(ButtonShadow));
    QCOMPARE(pixel(image, at.right, at.bottom), rgbText(Highlight3D));
    QCOMPARE(pixel(image, at.left - 1, at.top), rgbText(ButtonFace));
}

void tst_XpRendering::drawingIsNeverDrawn()
{
    Look look;
    look.properties.ButtonStyle = Raised3D;
    look.properties.Caption.clear();
    look.show(XpPicture::drawing({8, 8}));
    for (const bool enabled : {true, false}) {
        look.enabled = enabled;
        const QImage& image = look.paint({40, 40});
        for (int y = 2; y < 38; ++y)
            for (int x = 2; x < 38; ++x)
                QCOMPARE(image.pixel(x, y), toQRgb(ButtonFace));
    }
}

void tst_XpRendering::hugePictureSizesDrawNothing_data()
{
    QTest::addColumn<QSize>("bitmap");
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<QSize>("original");
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    QTest::newRow("sizes past every limit")
        << QSize(8, 8) << QSize(Max, Min) << QSize(2000000000, 0);
    QTest::newRow("drawn wider than a scratch image")
        << QSize(8, 8) << QSize(4097, 8) << QSize(8, 8);
    QTest::newRow("drawn taller than a scratch image")
        << QSize(8, 8) << QSize(8, 4097) << QSize(8, 8);
    QTest::newRow("picture wider than a scratch image")
        << QSize(4097, 8) << QSize(8, 8) << QSize(4097, 8);
}

void tst_XpRendering::hugePictureSizesDrawNothing()
{
    QFETCH(QSize, bitmap);
    QFETCH(QSize, drawn);
    QFETCH(QSize, original);
    Look look;
    look.properties.Caption = QStringLiteral("Go");
    look.properties.Picture = solidBitmap(bitmap, Qt::red);
    look.properties.PictureWidth = drawn.width();
    look.properties.PictureHeight = drawn.height();
    look.properties.OriginalPicSizeW = original.width();
    look.properties.OriginalPicSizeH = original.height();
    look.properties.PicturePosition = PictureRight;
    look.properties.BEVEL = std::numeric_limits<qint16>::max();
    look.properties.ButtonStyle = Raised3D;
    const QImage& image = look.paint({60, 20});
    QCOMPARE(look.layout.content, (XpRect{4, 4, 56, 16}));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixel(x, y) != qRgb(255, 0, 0),
                     qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
}

void tst_XpRendering::tinyButtonIsWidened()
{
    QWidget host;
    host.resize(200, 100);
    XpBs hidden(&host, QStringLiteral("XpBs1"));
    hidden.resize(5, 5);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(hidden.size(), QSize(10, 10));
    QCOMPARE(hidden.image().size(), QSize(10, 10));
    hidden.resize(40, 3);
    QCOMPARE(hidden.size(), QSize(40, 10));
}

QTEST_MAIN(tst_XpRendering)
#include "tst_XpRendering.moc"
