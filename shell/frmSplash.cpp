#include "shell/frmSplash.h"

#include "account/frmlogin.h"
#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "shell/Fonts.h"
#include "shell/Program.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace shell {

namespace {

// A transparent label that fits its text, anchored at its top left corner (twips).
QLabel* addLabel(QWidget* parent, const QString& text, const QFont& font, Qt::Alignment alignment,
                 double left, double top)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    label->move(desktop::twipsToPixelRect(left, top, 0, 0).topLeft());
    label->adjustSize();
    return label;
}

// The loading line's dots: each text gives way to the next; others stay as they are.
QString nextLoadingText(const QString& text)
{
    static const QStringList cycle = {
        QStringLiteral("Loading"),     QStringLiteral("Loading."),
        QStringLiteral("Loading.."),   QStringLiteral("Loading..."),
        QStringLiteral("Loading...."), QStringLiteral("Loading.....")};
    const qsizetype at = cycle.indexOf(text);
    return at < 0 ? text : cycle.at((at + 1) % cycle.size());
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent)
    , Frame1(new QWidget(this))
{
    desktop::makeBorderlessOutOfTaskbar(this);
    setFixedSize(desktop::twipsToPixelRect(0, 0, 5130, 3510).size());
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::black, Qt::black));

    Frame1->setGeometry(desktop::twipsToPixelRect(50, 50, 5040, 3420));
    Frame1->setAutoFillBackground(true);
    QPalette panel(Qt::black, Qt::white);
    panel.setColor(QPalette::WindowText, Qt::black);
    Frame1->setPalette(panel);

    lblCompanyProduct =
        addLabel(Frame1, QStringLiteral("VantrySoft"), arial(18, true), Qt::AlignCenter, 120, 360);
    Label1 =
        addLabel(Frame1, QStringLiteral("Presents"), arial(12, true), Qt::AlignCenter, 120, 720);
    lblProductName = addLabel(Frame1, QStringLiteral("Vantry's Pawtend"), arial(21.75, true),
                              Qt::AlignCenter, 525, 1080);
    Label4 =
        addLabel(Frame1, QStringLiteral("Loading..."), arial(12, true), Qt::AlignLeft, 120, 2520);
    lblPlatform = addLabel(Frame1, QStringLiteral("Platform: ME/XP"), arial(9.75, true),
                           Qt::AlignRight, 3000, 2520);
    lblVersion = addLabel(Frame1, QStringLiteral("Version 0.2 (Beta)"), arial(9.75, true),
                          Qt::AlignRight, 3000, 2760);
    Label5 = addLabel(Frame1, QStringLiteral("First Build: 10/10/03"), arial(8.25, false),
                      Qt::AlignLeft, 120, 2880);
    lblNotice = addLabel(Frame1, QStringLiteral("Not made or endorsed by the game's owners."),
                         arial(9, false), Qt::AlignLeft, 120, 3120);

    imgLogo = new QLabel(Frame1);
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/pictures/pawtend.png")));
    imgLogo->setScaledContents(true);
    imgLogo->setGeometry(desktop::twipsToPixelRect(2040, 1560, 855, 825));
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->installEventFilter(this);

    desktop::centreOnScreen(this);
    delaytimer.setSingleShot(true);
    connect(&delaytimer, &platform::UiTimer::timeout, this, &frmSplash::delaytimer_Timer);
    connect(&Timer2, &platform::UiTimer::timeout, this, &frmSplash::Timer2_Timer);
    delaytimer.start(3000);
    Timer2.start(75);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgLogo && event->type() == QEvent::MouseButtonRelease
        && imgLogo->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        imgLogo_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::Timer2_Timer()
{
    Label4->setText(nextLoadingText(Label4->text()));
    Label4->adjustSize();
}

void frmSplash::delaytimer_Timer() { handOver(); }

void frmSplash::imgLogo_Click()
{
    // Skips the rest of the wait.
    handOver();
}

void frmSplash::hold()
{
    held_ = true;
    delaytimer.stop();
}

void frmSplash::release()
{
    held_ = false;
    delaytimer.start(3000);
}

void frmSplash::handOver()
{
    if (held_)
        return;
    delaytimer.stop();
    // Nothing shows the splash again, so its dots need not move on.
    Timer2.stop();
    hide();
    program().frmlogin().getaccount();
}

} // namespace shell
