#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace shell { class frmSplash; class Form1; class frmmnu1; class frmmnu2; class frmmnu3;
                  class frmmsg; class frmtest; }
namespace account { class frmlogin; class frmlog2; class frmcheckacc; }
namespace daily { class frmdaily; }
namespace tools { class frmcheap; class frmmoney2; class frmrandom; }

// The program-wide state and the owner of every window. Windows are created on first use and
// then kept for the run, so that they call one another by name: program().frmmsg().showmsg(...).
// The Daily To Dos, cheap search and grabber windows are the player's to close; closing one
// discards it and the next use builds a fresh one.
class Program {
public:
    static Program& instance();

    // The account the player gave in the account dialog; empty until then.
    QString AccountUser;
    QString AccountPassword;
    // "in", "out", or empty until the first account check. Written by Form1's inside/outside.
    QString LoginState;

    shell::frmSplash& frmSplash();
    shell::Form1& Form1();
    shell::frmmnu1& frmmnu1();
    shell::frmmnu2& frmmnu2();
    shell::frmmnu3& frmmnu3();
    shell::frmmsg& frmmsg();
    shell::frmtest& frmtest();
    account::frmlogin& frmlogin();
    account::frmlog2& frmlog2();
    account::frmcheckacc& frmcheckacc();
    daily::frmdaily& frmdaily();
    tools::frmcheap& frmcheap();
    tools::frmmoney2& frmmoney2();
    tools::frmrandom& frmrandom();

    // Whether a window has been created (and not closed since); creates nothing.
    bool hasForm1() const { return !form1_.isNull(); }
    bool hasFrmmoney2() const { return !frmmoney2_.isNull(); }

    // A window the player closed: the next use builds a new one.
    void release(QWidget* window);

    // Ends the program at once: pending waits give up, no further handler acts, windows go.
    void exit();

    // Deletes every window and forgets the account: at the program's end, and for tests a fresh
    // program.
    void reset();

private:
    Program() = default;
    template <class Window> Window& keep(QPointer<Window>& slot);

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

inline Program& program()
{
    return Program::instance();
}
