// How the button answers mouse, keyboard, access key, focus and its hover timer.
#include "XpTestSupport.h"

#include "desktop/DesktopLinks.h"
#include "desktop/Sound.h"
#include "platform/UiTimer.h"

#include <QtTest>
#include <memory>

using namespace testsupport;

namespace {

// Everything the button tells the world, in order: its events, sounds and links.
class Recorder : public desktop::SoundPlayer, public desktop::DesktopLinks {
public:
    QStringList log;

    void playAsync(const QString& file) override { log << QStringLiteral("sound ") + file; }
    void shellOpen(const QString& target, QWidget*) override
    {
        log << QStringLiteral("shell ") + target;
    }
    void navigate(const QString& url) override { log << QStringLiteral("link ") + url; }

    void listen(XpBs* button)
    {
        const auto mouse = [this](const char* name) {
            return [this, name](short b, short s, float x, float y) {
                log << QStringLiteral("%1(%2,%3,%4,%5)")
                           .arg(QLatin1String(name))
                           .arg(b)
                           .arg(s)
                           .arg(x)
                           .arg(y);
            };
        };
        const auto key = [this](const char* name) {
            return [this, name](short k, short s) {
                log << QStringLiteral("%1(%2,%3)").arg(QLatin1String(name)).arg(k).arg(s);
            };
        };
        QObject::connect(button, &XpBs::Click, button, [this] { log << QStringLiteral("Click"); });
        QObject::connect(button, &XpBs::MouseDown, button, mouse("MouseDown"));
        QObject::connect(button, &XpBs::MouseMove, button, mouse("MouseMove"));
        QObject::connect(button, &XpBs::MouseUp, button, mouse("MouseUp"));
        QObject::connect(button, &XpBs::KeyDown, button, key("KeyDown"));
        QObject::connect(button, &XpBs::KeyUp, button, key("KeyUp"));
        QObject::connect(button, &XpBs::KeyPress, button,
                         [this](short c) { log << QStringLiteral("KeyPress(%1)").arg(c); });
        QObject::connect(button, &XpBs::MouseIn, button,
                         [this](short s) { log << QStringLiteral("MouseIn(%1)").arg(s); });
        QObject::connect(button, &XpBs::MouseOut, button,
                         [this](short s) { log << QStringLiteral("MouseOut(%1)").arg(s); });
    }

    QStringList take() { return std::exchange(log, {}); }
};

// Swallows the pointer moves that placing the desktop's pointer sends, so that each test sends
// exactly the moves it means.
class MoveEater : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::MouseMove;
    }
};

} // namespace

class tst_XpInteraction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useClassicPalette(); }
    void init();
    void cleanup();

    void leftClick();
    void rightButtonPressesNothing();
    void pressMoveOutAndBack();
    void releaseOutsideIsNoClick();
    void leavingOverACutCorner();
    void doubleClickGivesTwoClicks();
    void spaceBar();
    void spaceBarHeldRepeats();
    void spaceBarWhileAnotherKeyIsHeld();
    void accessKey();
    void accessKeyOnDisabledButton();
    void urls_data();
    void urls();
    void focusLossReleases();

private:
    void press(Qt::MouseButton button, QPoint at) { QTest::mousePress(button_, button, {}, at); }
    void release(Qt::MouseButton button, QPoint at)
    {
        QTest::mouseRelease(button_, button, {}, at);
    }
    // Moves the pointer on the desktop and tells the button, as the desktop does while it holds
    // the mouse or the pointer is over it.
    void moveTo(QPoint at, Qt::MouseButtons held = Qt::LeftButton);
    // Puts the desktop's pointer at `global`, without the button hearing of it.
    void pointerAt(QPoint global);
    QImage look() const { return button_->image().copy(); }

    std::unique_ptr<platform::ManualClock> clock_;
    std::unique_ptr<QWidget> host_;
    XpBs* button_ = nullptr;
    Recorder recorder_;
    QImage rest_;
};

void tst_XpInteraction::init()
{
    clock_ = std::make_unique<platform::ManualClock>();
    desktop::SoundPlayer::replace(&recorder_);
    desktop::DesktopLinks::replace(&recorder_);
    host_ = std::make_unique<QWidget>();
    host_->resize(300, 200);
    host_->move(0, 0);
    button_ = new XpBs(host_.get(), QStringLiteral("XpBs1"));
    button_->setGeometry(20, 20, 113, 25);
    button_->setButtonStyle(XPTheme);
    button_->setCaption(QStringLiteral("Log&in"));
    host_->show();
    QVERIFY(QTest::qWaitForWindowActive(host_.get()));
    button_->clearFocus();
    pointerAt(host_->mapToGlobal(QPoint(250, 150)));
    recorder_.listen(button_);
    rest_ = look();
    recorder_.take();
}

void tst_XpInteraction::cleanup()
{
    host_.reset();
    desktop::SoundPlayer::replace(nullptr);
    desktop::DesktopLinks::replace(nullptr);
    clock_.reset();
}

void tst_XpInteraction::pointerAt(QPoint global)
{
    MoveEater eater;
    qApp->installEventFilter(&eater);
    QCursor::setPos(global);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&eater);
}

void tst_XpInteraction::moveTo(QPoint at, Qt::MouseButtons held)
{
    pointerAt(button_->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, at, button_->mapToGlobal(at), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(button_, &move);
}

void tst_XpInteraction::leftClick()
{
    moveTo({10, 10}, Qt::NoButton);
    const QImage hot = look();
    QVERIFY(hot != rest_);
    press(Qt::LeftButton, {10, 10});
    const QImage pressed = look();
    QVERIFY(pressed != hot);
    QImage atClick;
    connect(button_, &XpBs::Click, this, [&] { atClick = look(); });
    release(Qt::LeftButton, {10, 10});
    QCOMPARE(recorder_.take(),
             (QStringList{"MouseIn(0)", "MouseMove(0,0,10,10)", "MouseDown(1,0,10,10)",
                          "sound .\\resources\\click.wav", "Click", "MouseUp(1,0,10,10)"}));
    // Shown released (and still under the pointer) before anyone hears of the click.
    QCOMPARE(atClick, hot);
}

void tst_XpInteraction::rightButtonPressesNothing()
{
    button_->setFocus();
    const QImage focused = look();
    press(Qt::RightButton, {10, 10});
    QCOMPARE(look(), focused);
    release(Qt::RightButton, {10, 10});
    QCOMPARE(recorder_.take(), (QStringList{"MouseDown(2,0,10,10)", "MouseUp(2,0,10,10)"}));
}

void tst_XpInteraction::pressMoveOutAndBack()
{
    button_->setFocus();
    const QImage focused = look();
    moveTo({10, 10}, Qt::NoButton);
    const QImage hot = look();
    press(Qt::LeftButton, {10, 10});
    const QImage pressed = look();
    recorder_.take();

    moveTo({200, 10});
    QCOMPARE(look(), pressed); // until the hover check notices
    clock_->advance(10);
    QCOMPARE(recorder_.take(), (QStringList{"MouseMove(1,0,200,10)", "MouseOut(0)"}));
    QCOMPARE(look(), focused);
    clock_->advance(50);
    QCOMPARE(recorder_.take(), QStringList());

    moveTo({12, 10});
    QCOMPARE(look(), pressed);
    clock_->advance(30);
    QCOMPARE(look(), pressed);
    release(Qt::LeftButton, {12, 10});
    QCOMPARE(recorder_.take(),
             (QStringList{"MouseIn(0)", "MouseMove(1,0,12,10)", "sound .\\resources\\click.wav",
                          "Click", "MouseUp(1,0,12,10)"}));
    QCOMPARE(look(), hot);
}

void tst_XpInteraction::releaseOutsideIsNoClick()
{
    press(Qt::LeftButton, {10, 10});
    moveTo({-30, 40});
    release(Qt::LeftButton, {-30, 40});
    QCOMPARE(recorder_.take(),
             (QStringList{"MouseDown(1,0,10,10)", "MouseMove(1,0,-30,40)", "MouseUp(1,0,-30,40)"}));
}

void tst_XpInteraction::leavingOverACutCorner()
{
    moveTo({5, 5}, Qt::NoButton);
    clock_->advance(20);
    QCOMPARE(recorder_.take(), (QStringList{"MouseIn(0)", "MouseMove(0,0,5,5)"}));
    pointerAt(button_->mapToGlobal(QPoint(0, 0)));
    clock_->advance(10);
    QCOMPARE(recorder_.take(), QStringList{"MouseOut(0)"});
    QCOMPARE(look(), rest_);
}

void tst_XpInteraction::doubleClickGivesTwoClicks()
{
    moveTo({10, 10}, Qt::NoButton);
    recorder_.take();
    QTest::mouseClick(button_, Qt::LeftButton, {}, {10, 10});
    QTest::mouseDClick(button_, Qt::LeftButton, {}, {10, 10});
    QTest::mouseRelease(button_, Qt::LeftButton, {}, {10, 10});
    const QStringList log = recorder_.take();
    QCOMPARE(log.count(QStringLiteral("Click")), 2);
    QCOMPARE(log.count(QStringLiteral("MouseDown(1,0,10,10)")), 2);
    QCOMPARE(log.last(), QStringLiteral("MouseUp(1,0,10,10)"));
}

void tst_XpInteraction::spaceBar()
{
    button_->setURL(QStringLiteral("https://example.com/"));
    button_->setFocus();
    const QImage focused = look();
    QTest::keyPress(button_, Qt::Key_Space);
    QVERIFY(look() != focused);
    QTest::keyRelease(button_, Qt::Key_Space);
    QCOMPARE(recorder_.take(),
             (QStringList{"KeyDown(32,0)", "KeyPress(32)", "sound .\\resources\\click.wav", "Click",
                          "link https://example.com/", "MouseUp(1,0,0,0)", "KeyUp(32,0)"}));
    QCOMPARE(look(), focused);
}

void tst_XpInteraction::spaceBarHeldRepeats()
{
    button_->setFocus();
    QTest::keyPress(button_, Qt::Key_Space);
    const QImage pressed = look();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         true);
        QApplication::sendEvent(button_, &repeat);
        QKeyEvent between(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                          true);
        QApplication::sendEvent(button_, &between);
    }
    QCOMPARE(look(), pressed);
    QTest::keyRelease(button_, Qt::Key_Space);
    const QStringList log = recorder_.take();
    QCOMPARE(log.count(QStringLiteral("KeyDown(32,0)")), 4);
    QCOMPARE(log.count(QStringLiteral("Click")), 1);
    QCOMPARE(log.count(QStringLiteral("KeyUp(32,0)")), 1);
}

void tst_XpInteraction::spaceBarWhileAnotherKeyIsHeld()
{
    button_->setFocus();
    const QImage focused = look();
    QTest::keyPress(button_, Qt::Key_A);
    QTest::keyPress(button_, Qt::Key_Space);
    QCOMPARE(look(), focused);
    QTest::keyRelease(button_, Qt::Key_Space);
    QTest::keyRelease(button_, Qt::Key_A);
    QCOMPARE(recorder_.take(),
             (QStringList{"KeyDown(65,0)", "KeyPress(97)", "KeyDown(32,0)", "KeyPress(32)",
                          "sound .\\resources\\click.wav", "Click", "MouseUp(1,0,0,0)",
                          "KeyUp(32,0)", "KeyUp(65,0)"}));
}

void tst_XpInteraction::accessKey()
{
    button_->setURL(QStringLiteral("mailto:someone@example.com"));
    QTest::keyClick(host_.get(), Qt::Key_I, Qt::AltModifier);
    QCOMPARE(recorder_.take(), (QStringList{"Click", "shell mailto:someone@example.com"}));
    QCOMPARE(look(), rest_);
}

void tst_XpInteraction::accessKeyOnDisabledButton()
{
    button_->setEnabled(false);
    QTest::keyClick(host_.get(), Qt::Key_I, Qt::AltModifier);
    QCOMPARE(recorder_.take(), QStringList());
}

void tst_XpInteraction::urls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("followed");
    QTest::newRow("mail address") << "mailto:a@b.c" << QStringList{"shell mailto:a@b.c"};
    QTest::newRow("capitals go to the browser")
        << "MAILTO:a@b.c" << QStringList{"link MAILTO:a@b.c"};
    QTest::newRow("web address") << "https://example.com/x"
                                 << QStringList{"link https://example.com/x"};
    QTest::newRow("none") << "" << QStringList();
}

void tst_XpInteraction::urls()
{
    QFETCH(QString, url);
    QFETCH(QStringList, followed);
    button_->setURL(url);
    button_->GoToURL();
    QCOMPARE(recorder_.take(), followed);
}

void tst_XpInteraction::focusLossReleases()
{
    QWidget* other = new QWidget(host_.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(150, 100, 20, 20);
    other->show();
    press(Qt::LeftButton, {10, 10});
    QVERIFY(button_->hasFocus());
    QVERIFY(look() != rest_);
    other->setFocus();
    QCOMPARE(look(), rest_);
}

QTEST_MAIN(tst_XpInteraction)
#include "tst_XpInteraction.moc"
