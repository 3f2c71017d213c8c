#include "shell/frmmsg.h"

#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "shell/Fonts.h"
#include "shell/Form1.h"
#include "shell/Program.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <utility>

namespace shell {

using desktop::twipsToPixels;

namespace {

// Sweep of the activity bar, in twips.
constexpr double BarRightEnd = 2400;
constexpr double BarLeftEnd = 0;
constexpr double BarStep = 150;
constexpr int BarTickMs = 50;
// After its very first tick the bar goes round a cycle of ticks: 16 to the left end, 16 back.
constexpr qint64 BarCycleTicks = qint64(2 * (BarRightEnd - BarLeftEnd) / BarStep);

const QString LineBreak = QStringLiteral("\r\n");
const QString IconPath = QStringLiteral(":/pictures/pawtend.png");

void fill(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

AutoSizeLabel* messageLabel(QWidget* parent, double left, double top, double points,
                            Qt::Alignment alignment)
{
    auto* label = new AutoSizeLabel(parent);
    label->setFont(arial(points, true));
    label->setAlignment(alignment);
    label->move(twipsToPixels(left), twipsToPixels(top));
    return label;
}

} // namespace

AutoSizeLabel::AutoSizeLabel(QWidget* parent)
    : QLabel(parent)
{
    // Messages are shown as written: game pages and user names may hold markup characters.
    setTextFormat(Qt::PlainText);
}

void AutoSizeLabel::setText(const QString& text)
{
    QLabel::setText(text);
    adjustSize();
    emit textChanged(text);
}

frmmsg::frmmsg(QWidget* parent)
    : QWidget(parent)
    , Frame1(new QWidget(this))
    , lblProductName(new QLabel(QStringLiteral("Vantry's Pawtend"), Frame1))
    , imgLogo(new QLabel(Frame1))
    , Label2(new QLabel(QStringLiteral("Close"), Frame1))
    , Picture1(new QWidget(Frame1))
    , pic(new QWidget(Frame1))
    , Label1(messageLabel(Frame1, 105, 1155, 8.25, Qt::AlignHCenter | Qt::AlignTop))
    , Label4(messageLabel(Frame1, 120, 1200, 9, Qt::AlignLeft | Qt::AlignTop))
    , barLeft_(BarRightEnd)
{
    desktop::makeBorderlessOutOfTaskbar(this, desktop::Stacking::AboveOthers);
    setWindowTitle(QStringLiteral("Vantry's Pawtend"));
    setFixedSize(twipsToPixels(3240), twipsToPixels(1665));
    fill(this, Qt::black);

    desktop::placeTwips(Frame1, 50, 50, 3135, 1575);
    fill(Frame1, Qt::white);
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);

    lblProductName->setFont(arial(15.75, true));
    lblProductName->setAlignment(Qt::AlignCenter);
    lblProductName->move(twipsToPixels(120), twipsToPixels(120));
    lblProductName->adjustSize();

    imgLogo->setPixmap(QPixmap(IconPath));
    imgLogo->setScaledContents(true);
    desktop::placeTwips(imgLogo, 1320, 480, 495, 465);

    Label2->setFont(arial(8.25, false));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette linkPalette = Label2->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label2->setPalette(linkPalette);
    fill(Label2, Qt::white);
    desktop::placeTwips(Label2, 2400, 840, 615, 255);
    Label2->setMouseTracking(true);
    Label2->installEventFilter(this);

    desktop::placeTwips(Picture1, 0, 1080, 3135, 50);
    fill(Picture1, Qt::black);
    desktop::placeTwips(pic, BarRightEnd, 1080, 735, 50);
    fill(pic, palette().color(QPalette::Highlight));
    pic->raise();

    // The bar runs from now to the end of the program, shown or hidden.
    animate1.setInterval(BarTickMs);
    animate2.setInterval(BarTickMs);
    connect(&animate1, &platform::UiTimer::timeout, this, &frmmsg::animate1_Timer);
    connect(&animate2, &platform::UiTimer::timeout, this, &frmmsg::animate2_Timer);
    animate1.start();
    holdBar(); // created hidden

    Timer1.setSingleShot(true); // fires once per start
    connect(&Timer1, &platform::UiTimer::timeout, this, &frmmsg::Timer1_Timer);
    tellTimer_.setSingleShot(true);
    connect(&tellTimer_, &platform::UiTimer::timeout, this, &frmmsg::tellingElapsed);
}

void frmmsg::showmsg(const QString& msg)
{
    // What was told of an ended action gives way to what the program does now.
    telling_ = false;
    tellTimer_.stop();
    toTell_.clear();
    setMainWindowEnabled(false);
    putMessage(msg);
    bringUp();
}

void frmmsg::putMessage(const QString& msg)
{
    Label1->setText(QString());
    Label4->setText(QString());
    if (msg.contains(LineBreak))
        Label1->setText(msg);
    else
        Label4->setText(msg);
}

void frmmsg::bringUp()
{
    centreOnFirstShow();
    // A window that appears goes on top of the topmost ones; one already shown is brought back
    // there, as another topmost window (the bar) may have covered it meanwhile.
    if (isVisible())
        raise();
    else
        show();
}

void frmmsg::tellmsg(const QString& msg, int time)
{
    if (isVisible() && !telling_) {
        toTell_ = msg;
        toTellMs_ = time;
        return;
    }
    telling_ = true;
    putMessage(msg);
    bringUp();
    tellTimer_.start(time);
}

void frmmsg::timemsg(const QString& msg, int time)
{
    Timer1.setInterval(time);
    showmsg(msg);
    Timer1.start();
}

void frmmsg::hidemsg()
{
    telling_ = false;
    tellTimer_.stop();
    Label1->setText(QString());
    Label4->setText(QString());
    hide();
    setMainWindowEnabled(true);
    if (!toTell_.isEmpty())
        tellmsg(std::exchange(toTell_, QString()), toTellMs_);
}

void frmmsg::Timer1_Timer() { hidemsg(); }

void frmmsg::tellingElapsed() { hidemsg(); }

void frmmsg::Label2_Click()
{
    hidemsg(); // a running countdown keeps running
}

void frmmsg::closeEvent(QCloseEvent* event)
{
    // The popup is only ever hidden, never closed: the link hides it.
    event->ignore();
    Label2_Click();
}

void frmmsg::animate1_Timer()
{
    if (stepBar(true)) {
        animate1.stop();
        animate2.start();
    }
    placeBar();
}

void frmmsg::animate2_Timer()
{
    if (stepBar(false)) {
        animate2.stop();
        animate1.start();
    }
    placeBar();
}

// One step of the bar's left edge; true when it has reached the end and turns.
bool frmmsg::stepBar(bool rightward)
{
    if (rightward) {
        barLeft_ += BarStep;
        if (barLeft_ >= BarRightEnd) {
            barLeft_ = BarRightEnd;
            return true;
        }
    } else {
        barLeft_ -= BarStep;
        if (barLeft_ <= BarLeftEnd) {
            barLeft_ = BarLeftEnd;
            return true;
        }
    }
    return false;
}

void frmmsg::placeBar() { pic->move(twipsToPixels(barLeft_), pic->y()); }

// While the popup is hidden nobody sees the bar: its timers keep their schedule without waking
// the program 20 times a second, and the bar is caught up whenever it is shown or read.
void frmmsg::holdBar()
{
    animate1.hold();
    animate2.hold();
}

void frmmsg::catchUpBar()
{
    platform::UiTimer& moving = animate1.isActive() ? animate1 : animate2;
    qint64 ticks = moving.takeDueTicks();
    if (ticks == 0)
        return;
    bool rightward = &moving == &animate1;
    if (stepBar(rightward))
        rightward = !rightward;
    for (ticks = (ticks - 1) % BarCycleTicks; ticks > 0; --ticks) {
        if (stepBar(rightward))
            rightward = !rightward;
    }
    platform::UiTimer& next = rightward ? animate1 : animate2;
    if (&next != &moving)
        moving.handOverTo(next);
    placeBar();
}

double frmmsg::barLeft()
{
    catchUpBar();
    return barLeft_;
}

void frmmsg::showEvent(QShowEvent* event)
{
    catchUpBar();
    animate1.release();
    animate2.release();
    QWidget::showEvent(event);
}

void frmmsg::hideEvent(QHideEvent* event)
{
    holdBar();
    QWidget::hideEvent(event);
}

bool frmmsg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            setCloseUnderlined(true);
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton
                && Label2->rect().contains(mouse->position().toPoint()))
                Label2_Click();
        }
    } else if (watched == Frame1 && event->type() == QEvent::MouseMove) {
        // Moves over the controls on the panel reach it too; only its free area counts.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!Frame1->childAt(mouse->position().toPoint()))
            setCloseUnderlined(false);
    }
    return QWidget::eventFilter(watched, event);
}

void frmmsg::setCloseUnderlined(bool underlined)
{
    QFont font = Label2->font();
    font.setUnderline(underlined);
    Label2->setFont(font);
}

void frmmsg::centreOnFirstShow()
{
    if (placed_)
        return;
    placed_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmmsg::setMainWindowEnabled(bool enabled)
{
    // Before the main window exists there is nothing to switch; it starts enabled.
    if (program().hasForm1())
        program().Form1().setEnabled(enabled);
}

} // namespace shell
