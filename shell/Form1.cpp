#include "shell/Form1.h"

#include "account/Session.h"
#include "daily/frmdaily.h"
#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "shell/Fonts.h"
#include "shell/Program.h"
#include "shell/WindowRunReport.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "shell/frmtest.h"
#include "xpbutton/XpBs.h"
#include "xpbutton/XpBsAccessible.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace shell {

namespace {

constexpr double BarWidth = 7755;
constexpr double BarHeight = 360;
// The bar's right edge stays this far left of the screen's right edge, less the bar's width.
constexpr double RightOffset = 10000;
// Menus hang this much left of their header.
constexpr double MenuIndent = 100;

const QColor HeaderText = Qt::white;
const QColor GreyedText = QColor(160, 160, 160);

// White text, also while the bar is switched off; a header's border takes the same colour.
void useBarText(QLabel* label)
{
    label->setFont(arial(11.25, true));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HeaderText);
    label->setPalette(palette);
}

// A header to assistive technology: a push button named by its caption.
class BarHeaderAccessible : public xpbutton::PushButtonAccessible {
public:
    explicit BarHeaderAccessible(BarHeader* header)
        : PushButtonAccessible(header)
    {
    }

protected:
    QString caption() const override { return header()->text(); }
    void press() override { emit header() -> clicked(); }

private:
    BarHeader* header() const { return static_cast<BarHeader*>(widget()); }
};

} // namespace

StretchedPicture::StretchedPicture(const QPixmap& picture, QWidget* parent)
    : QWidget(parent)
    , picture_(picture)
{
}

void StretchedPicture::paintEvent(QPaintEvent*) { QPainter(this).drawPixmap(rect(), picture_); }

BarHeader::BarHeader(const QString& caption, QWidget* parent)
    : QLabel(parent)
{
    xpbutton::registerAccessible<BarHeader, BarHeaderAccessible>();
    // Set only now: a screen reader told of the text while the label was still a plain label
    // would keep seeing a plain label.
    setText(caption);
    useBarText(this);
}

void BarHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    // Only a header switched off itself is greyed; one that is inert because the whole bar is
    // switched off keeps its look.
    painter.setPen(testAttribute(Qt::WA_ForceDisabled) ? GreyedText : HeaderText);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextShowMnemonic, text());
}

void BarHeader::mousePressEvent(QMouseEvent*) { setFrameStyle(QFrame::Box | QFrame::Plain); }

void BarHeader::mouseReleaseEvent(QMouseEvent* event)
{
    setFrameStyle(QFrame::NoFrame);
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

Form1::Form1(QWidget* parent)
    : QWidget(parent)
    , Image1(new StretchedPicture(QPixmap(QStringLiteral(":/pictures/bar.png")), this))
    , Label2(new BarHeader(QStringLiteral("Ac&count"), this))
    , Label3(new BarHeader(QStringLiteral("&Daily To Dos"), this))
    , Label4(new BarHeader(QStringLiteral("&Special"), this))
    , Label1(new QLabel(this))
    , Label5(new BarHeader(QStringLiteral("&Help"), this))
{
    desktop::makeBorderlessOutOfTaskbar(this, desktop::Stacking::AboveOthers);
    setFixedSize(desktop::twipsToPixelRect(0, 0, BarWidth, BarHeight).size());

    Image1->setGeometry(desktop::twipsToPixelRect(0, 0, 7815, 390));

    Label2->setGeometry(desktop::twipsToPixelRect(120, 45, 1005, 300));
    Label3->setGeometry(desktop::twipsToPixelRect(1320, 45, 1605, 300));
    Label4->setGeometry(desktop::twipsToPixelRect(3000, 45, 1275, 300));
    Label5->setGeometry(desktop::twipsToPixelRect(6720, 50, 1005, 300));

    Label1->setGeometry(desktop::twipsToPixelRect(4200, 50, 2355, 270));
    Label1->setTextFormat(Qt::PlainText);
    useBarText(Label1);

    connect(Label2, &BarHeader::clicked, this, &Form1::Label2_Click);
    connect(Label3, &BarHeader::clicked, this, &Form1::Label3_Click);
    connect(Label4, &BarHeader::clicked, this, &Form1::Label4_Click);
    connect(Label5, &BarHeader::clicked, this, &Form1::Label5_Click);
}

void Form1::outside() { showLoginState(false); }

void Form1::inside() { showLoginState(true); }

void Form1::showLoginState(bool loggedIn)
{
    account::session().setLoginState(loggedIn ? QStringLiteral("in") : QStringLiteral("out"));
    frmmnu1& accountMenu = program().frmmnu1();
    accountMenu.XpBs2->setEnabled(!loggedIn);
    accountMenu.XpBs3->setEnabled(loggedIn);
    Label3->setEnabled(loggedIn);
    Label4->setEnabled(loggedIn);
    // The user name as it is now; a later change of account shows at the next login.
    Label1->setText(loggedIn ? QStringLiteral("User: ") + account::session().AccountUser
                             : QString());
}

void Form1::start()
{
    program().frmmsg().hidemsg();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double maximizedWidth = program().frmtest().measureMaximizedWidth(screen);
    left_ = desktop::screenLeftTwips(screen) + maximizedWidth - RightOffset;
    desktop::placeTwips(this, left_, desktop::screenTopTwips(screen), BarWidth, BarHeight);
    show();
    desktop::keepAboveOthers(this);
    // The popup speaks for the whole program, the bar included.
    desktop::keepAboveWindow(&program().frmmsg(), this);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Exit hides every window itself; the bar is not closed on its own first.
    event->ignore();
    program().exit();
}

void Form1::openMenu(SlideOutMenu& menu, const QLabel* header)
{
    const double left = left_ + desktop::pixelsToTwips(header->x()) - MenuIndent;
    menu.move(desktop::twipsToPixels(left), y() + height());
    menu.start();
}

void Form1::Label2_Click() { openMenu(program().frmmnu1(), Label2); }

void Form1::Label3_Click() { showDailyToDos(); }

void Form1::Label4_Click() { openMenu(program().frmmnu3(), Label4); }

void Form1::Label5_Click() { openMenu(program().frmmnu2(), Label5); }

} // namespace shell
