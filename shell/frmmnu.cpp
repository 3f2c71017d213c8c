#include "shell/frmmnu.h"

#include "account/frmcheckacc.h"
#include "account/frmlogin.h"
#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "shell/frmtest.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

namespace shell {

namespace {
constexpr int CloseAfterMs = 5000;
}

SlideOutMenu::SlideOutMenu(const QString& definition, double widthTwips, double heightTwips)
    : definition_(definition)
{
    desktop::makeBorderlessOutOfTaskbar(this);
    setFixedSize(desktop::twipsToPixelRect(0, 0, widthTwips, heightTwips).size());
    Timer1.setSingleShot(true);
    Timer1.setInterval(CloseAfterMs);
    connect(&Timer1, &platform::UiTimer::timeout, this, &SlideOutMenu::Timer1_Timer);
}

xpbutton::XpBs* SlideOutMenu::loadButton(const QString& name)
{
    return xpbutton::loadButton(this, definition_, name);
}

void SlideOutMenu::start()
{
    show();
    // A countdown under way keeps its course.
    if (!Timer1.isActive())
        Timer1.start();
}

void SlideOutMenu::Timer1_Timer()
{
    Timer1.stop();
    hide();
}

frmmnu1::frmmnu1()
    : SlideOutMenu(QStringLiteral("frmmnu1"), 1710, 1095)
    , XpBs1(loadButton(QStringLiteral("XpBs1")))
    , XpBs2(loadButton(QStringLiteral("XpBs2")))
    , XpBs3(loadButton(QStringLiteral("XpBs3")))
{
    connect(XpBs1, &xpbutton::XpBs::Click, this, &frmmnu1::XpBs1_Click);
    connect(XpBs2, &xpbutton::XpBs::Click, this, &frmmnu1::XpBs2_Click);
    connect(XpBs3, &xpbutton::XpBs::Click, this, &frmmnu1::XpBs3_Click);
}

void frmmnu1::XpBs1_Click()
{
    program().frmcheckacc().checkaccount(account::frmcheckacc::AccountProof::AnyGreeting);
}

void frmmnu1::XpBs2_Click() { program().frmlogin().show(); }

void frmmnu1::XpBs3_Click() { program().frmcheckacc().logout(); }

frmmnu2::frmmnu2()
    : SlideOutMenu(QStringLiteral("frmmnu2"), 1110, 750)
    , XpBs1(loadButton(QStringLiteral("XpBs1")))
    , XpBs2(loadButton(QStringLiteral("XpBs2")))
{
    connect(XpBs1, &xpbutton::XpBs::Click, this, &frmmnu2::XpBs1_Click);
    connect(XpBs2, &xpbutton::XpBs::Click, this, &frmmnu2::XpBs2_Click);
}

QString frmmnu2::aboutText()
{
    return QStringLiteral("Vantry's Pawtend Version 0.2\r\nDesigned by Orsk");
}

void frmmnu2::XpBs1_Click() { program().frmmsg().showmsg(aboutText()); }

void frmmnu2::XpBs2_Click() { program().exit(); }

frmmnu3::frmmnu3()
    : SlideOutMenu(QStringLiteral("frmmnu3"), 1830, 735)
    , XpBs1(loadButton(QStringLiteral("XpBs1")))
    , XpBs2(loadButton(QStringLiteral("XpBs2")))
{
    connect(XpBs1, &xpbutton::XpBs::Click, this, &frmmnu3::XpBs1_Click);
    connect(XpBs2, &xpbutton::XpBs::Click, this, &frmmnu3::XpBs2_Click);
}

void frmmnu3::XpBs1_Click()
{
    frmtest::showGrabWarning();
    program().frmmoney2().start();
}

void frmmnu3::XpBs2_Click() { program().frmcheap().show(); }

} // namespace shell
