#pragma once

#include "account/Notifier.h"
#include "account/ProgramWindows.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace shell {
class frmSplash;
class Form1;
class frmmnu1;
class frmmnu2;
class frmmnu3;
class frmmsg;
class frmtest;
} // namespace shell
namespace account {
class frmlogin;
class frmlog2;
class frmcheckacc;
} // namespace account
namespace daily {
class frmdaily;
}
namespace tools {
class frmcheap;
class frmmoney2;
class frmrandom;
} // namespace tools

// The owner of every window. Windows are created on first use and then kept for the run, so
// that the shell's windows call one another by name: program().frmmsg().showmsg(...). The
// windows below the shell reach the popup and the windows they need through the interfaces
// Program implements and installs as it is made (account::notifier(), account::programWindows()).
// The Daily To Dos, cheap search and grabber windows are the player's to close; closing one
// discards it and the next use builds a fresh one.
class Program final : public account::Notifier, public account::ProgramWindows {
public:
    static Program& instance();

    shell::frmSplash& frmSplash();
    shell::Form1& Form1();
    shell::frmmnu1& frmmnu1();
    shell::frmmnu2& frmmnu2();
    shell::frmmnu3& frmmnu3();
    shell::frmmsg& frmmsg();
    shell::frmtest& frmtest();
    account::frmlogin& frmlogin() override;
    account::frmlog2& frmlog2() override;
    account::frmcheckacc& frmcheckacc() override;
    daily::frmdaily& frmdaily();
    tools::frmcheap& frmcheap();
    tools::frmmoney2& frmmoney2();
    tools::frmrandom& frmrandom();

    // Whether a window has been created (and not closed since); creates nothing.
    bool hasForm1() const { return !form1_.isNull(); }
    bool hasFrmmoney2() const { return !frmmoney2_.isNull(); }

    // A window the player closed: the next use builds a new one.
    void release(QWidget* window) override;

    // Ends the program at once: pending waits give up, no further handler acts, windows go.
    void exit() override;

    // The popup (frmmsg) as the windows below the shell speak to it.
    void showmsg(const QString& text) override;
    void timemsg(const QString& text, int shownMs) override;
    void hidemsg() override;
    void setStatusLine(const QString& text) override;
    bool isTimedMessageShowing() const override;

    // Form1's procedures and frmtest's launcher, for the windows below the shell.
    void inside() override;
    void outside() override;
    void start() override;
    void donategrab() override;

    // Deletes every window and forgets the account: at the program's end, and for tests a fresh
    // program.
    void reset();

private:
    Program();
    template <class Window>
    Window& keep(QPointer<Window>& slot);

    QPointer<shell::frmSplash> frmSplash_;
    QPointer<shell::Form1> form1_;
    QPointer<shell::frmmnu1> frmmnu1_;
    QPointer<shell::frmmnu2> frmmnu2_;
    QPointer<shell::frmmnu3> frmmnu3_;
    QPointer<shell::frmmsg> frmmsg_;
    QPointer<shell::frmtest> frmtest_;
    QPointer<account::frmlogin> frmlogin_;
    QPointer<account::frmlog2> frmlog2_;
    QPointer<account::frmcheckacc> frmcheckacc_;
    QPointer<daily::frmdaily> frmdaily_;
    QPointer<tools::frmcheap> frmcheap_;
    QPointer<tools::frmmoney2> frmmoney2_;
    QPointer<tools::frmrandom> frmrandom_;
};

inline Program& program() { return Program::instance(); }
