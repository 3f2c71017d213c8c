#include "shell/Program.h"

#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "daily/frmdaily.h"
#include "platform/Wait.h"
#include "shell/Form1.h"
#include "shell/frmSplash.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "shell/frmtest.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "tools/frmrandom.h"

#include <QApplication>

Program& Program::instance()
{
    static Program program;
    return program;
}

Program::Program()
{
    account::installNotifier(this);
    account::installProgramWindows(this);
}

template <class Window>
Window& Program::keep(QPointer<Window>& slot)
{
    if (slot.isNull())
        slot = new Window();
    return *slot;
}

shell::frmSplash& Program::frmSplash() { return keep(frmSplash_); }
shell::Form1& Program::Form1() { return keep(form1_); }
shell::frmmnu1& Program::frmmnu1() { return keep(frmmnu1_); }
shell::frmmnu2& Program::frmmnu2() { return keep(frmmnu2_); }
shell::frmmnu3& Program::frmmnu3() { return keep(frmmnu3_); }
shell::frmmsg& Program::frmmsg() { return keep(frmmsg_); }
shell::frmtest& Program::frmtest() { return keep(frmtest_); }
account::frmlogin& Program::frmlogin() { return keep(frmlogin_); }
account::frmlog2& Program::frmlog2() { return keep(frmlog2_); }
account::frmcheckacc& Program::frmcheckacc() { return keep(frmcheckacc_); }
daily::frmdaily& Program::frmdaily() { return keep(frmdaily_); }
tools::frmcheap& Program::frmcheap() { return keep(frmcheap_); }
tools::frmmoney2& Program::frmmoney2() { return keep(frmmoney2_); }
tools::frmrandom& Program::frmrandom() { return keep(frmrandom_); }

void Program::release(QWidget* window)
{
    if (frmdaily_ == window)
        frmdaily_.clear();
    if (frmcheap_ == window)
        frmcheap_.clear();
    if (frmmoney2_ == window)
        frmmoney2_.clear();
}

void Program::showmsg(const QString& text) { frmmsg().showmsg(text); }
void Program::timemsg(const QString& text, int shownMs) { frmmsg().timemsg(text, shownMs); }
void Program::hidemsg() { frmmsg().hidemsg(); }
void Program::setStatusLine(const QString& text) { frmmsg().Label4->setText(text); }

bool Program::isTimedMessageShowing() const
{
    return frmmsg_ && frmmsg_->Timer1.isActive() && frmmsg_->isVisible();
}

void Program::inside() { Form1().inside(); }
void Program::outside() { Form1().outside(); }
void Program::start() { Form1().start(); }
void Program::donategrab() { frmtest().donategrab(); }

void Program::exit()
{
    platform::abandonAllWaits();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        window->hide();
    QCoreApplication::quit();
}

void Program::reset()
{
    // Children first would not matter: every window is top-level and owns its own controls.
    delete frmSplash_;
    delete form1_;
    delete frmmnu1_;
    delete frmmnu2_;
    delete frmmnu3_;
    delete frmtest_;
    delete frmlogin_;
    delete frmlog2_;
    delete frmcheckacc_;
    delete frmdaily_;
    delete frmcheap_;
    delete frmmoney2_;
    delete frmrandom_;
    delete frmmsg_;
    account::session().clear();
}
