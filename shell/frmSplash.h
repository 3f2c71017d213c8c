#pragma once

#include "platform/UiTimer.h"

#include <QWidget>

class QLabel;

namespace shell {

// The start-up window: names the maker and the product, shows the version and a loading line
// with moving dots, and after three seconds hands over to the account dialog. A click on the
// logo hands over at once.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QWidget* Frame1;           // white panel inside a thin black frame
    QLabel* lblCompanyProduct; // the maker's name
    QLabel* Label1;            // "Presents"
    QLabel* lblProductName;
    QLabel* imgLogo; // the icon; a click on it hands over at once
    QLabel* Label4;  // the loading line
    QLabel* lblPlatform;
    QLabel* lblVersion;
    QLabel* Label5;    // the first build's date
    QLabel* lblNotice; // that the game's owners neither made nor endorse the program

    // While another process's Daily To Dos run has the browser profile the splash stays and
    // hands over nothing, the logo's click neither; released, it hands over after its usual time.
    void hold();
    void release();

    platform::UiTimer delaytimer; // the splash's time on screen
    platform::UiTimer Timer2;     // moves the loading line's dots

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void delaytimer_Timer();
    void Timer2_Timer();
    void imgLogo_Click();
    // Hides the splash for good and opens the account dialog in its start-up mode.
    void handOver();

    bool held_ = false;
};

} // namespace shell
