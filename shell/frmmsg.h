#pragma once

#include "platform/UiTimer.h"

#include <QLabel>
#include <QWidget>

namespace shell {

// A label anchored at its top left corner that grows and shrinks with its text.
class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoSizeLabel(QWidget* parent = nullptr);
    // Replaces the text and fits the label to it (hides QLabel::setText on purpose: every
    // write, the callers' direct ones included, must keep the label fitted).
    void setText(const QString& text);

signals:
    // Every write, also of the same text again.
    void textChanged(const QString& text);
};

// The notification popup: the one place where the program tells the player what it is doing.
// A small borderless window in the middle of the screen, above all others, with the product
// name, the icon, a "Close" link, an activity bar that sweeps to and fro for the whole run, and
// the message. While it shows a message the main window is disabled.
class frmmsg : public QWidget {
    Q_OBJECT
public:
    explicit frmmsg(QWidget* parent = nullptr);

    // Shows msg until something takes it away. A running auto-hide countdown keeps running.
    void showmsg(const QString& msg);
    // Shows msg and hides the popup time milliseconds later.
    void timemsg(const QString& msg, int time);
    // Hides the popup and clears its text.
    void hidemsg();
    // Tells msg for time milliseconds as the word on something that has ended, leaving the
    // main window as it is, so the player can go on at once. While the popup shows another
    // message, msg waits until that one is gone; a message shown meanwhile replaces it.
    void tellmsg(const QString& msg, int time);
    // Whether the popup shows what tellmsg told.
    bool isTelling() const { return telling_; }

    // --- controls ---------------------------------------------------------------------------
    QWidget* Frame1; // white panel; moving over its free area ends the link highlight
    QLabel* lblProductName;
    QLabel* imgLogo;       // the program's icon
    QLabel* Label2;        // the "Close" link
    QWidget* Picture1;     // track of the activity bar
    QWidget* pic;          // the activity bar
    AutoSizeLabel* Label1; // message text holding a line break
    AutoSizeLabel* Label4; // one-line message text; callers may replace it while shown

    platform::UiTimer animate1; // moves the bar to the right
    platform::UiTimer animate2; // moves the bar to the left
    platform::UiTimer Timer1;   // auto-hide countdown

    // Left edge of the activity bar in twips, within 0 to 2400: where its 50 ms steps have
    // brought it by now, also while the popup is hidden.
    double barLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Closed by the desktop (Alt+F4, the window manager's close): as the "Close" link.
    void closeEvent(QCloseEvent* event) override;

private:
    void animate1_Timer();
    void animate2_Timer();
    void Timer1_Timer();
    void tellingElapsed();
    void putMessage(const QString& msg);
    void bringUp();
    void Label2_Click();
    void setCloseUnderlined(bool underlined);
    bool stepBar(bool rightward);
    void placeBar();
    void holdBar();
    void catchUpBar();
    void centreOnFirstShow();
    void setMainWindowEnabled(bool enabled);

    double barLeft_;
    bool placed_ = false;
    bool telling_ = false;
    platform::UiTimer tellTimer_; // how long a told message stays
    // What tellmsg was given while another message showed, and for how long.
    QString toTell_;
    int toTellMs_ = 0;
};

} // namespace shell
