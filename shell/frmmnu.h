#pragma once

#include "platform/UiTimer.h"

#include <QWidget>

namespace xpbutton {
class XpBs;
}

namespace shell {

// A slide-out menu under the main bar: a borderless column of buttons that closes itself five
// seconds after it was opened. Opening it again while it is open does not put that off.
class SlideOutMenu : public QWidget {
    Q_OBJECT
public:
    // Opens the menu where it has been placed.
    void start();

    platform::UiTimer Timer1; // closes the menu

protected:
    // definition names the window's button definitions; the size is the inner size in twips.
    SlideOutMenu(const QString& definition, double widthTwips, double heightTwips);
    // The button name of the window's definitions, placed as they say.
    xpbutton::XpBs* loadButton(const QString& name);

private:
    void Timer1_Timer();

    QString definition_;
};

// The Account menu.
class frmmnu1 : public SlideOutMenu {
    Q_OBJECT
public:
    frmmnu1();

    xpbutton::XpBs* XpBs1; // "Check &Account"
    xpbutton::XpBs* XpBs2; // "Log&in": open only while logged out
    xpbutton::XpBs* XpBs3; // "Log&out": open only while logged in

private:
    void XpBs1_Click();
    void XpBs2_Click();
    void XpBs3_Click();
};

// The Help menu.
class frmmnu2 : public SlideOutMenu {
    Q_OBJECT
public:
    frmmnu2();

    xpbutton::XpBs* XpBs1; // "A&bout"
    xpbutton::XpBs* XpBs2; // "&Exit"

    // The About text.
    static QString aboutText();

private:
    void XpBs1_Click();
    void XpBs2_Click();
};

// The Special menu.
class frmmnu3 : public SlideOutMenu {
    Q_OBJECT
public:
    frmmnu3();

    xpbutton::XpBs* XpBs1; // "&Donation Grabber"
    xpbutton::XpBs* XpBs2; // "&Cheap Search"

private:
    void XpBs1_Click();
    void XpBs2_Click();
};

} // namespace shell
