#pragma once

// What the login tests on scripted and on real views check alike.

#include "account/frmlogin.h"
#include "platform/UiTimer.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QTest>

namespace testsupport {

// A refused account: message shows for 2000 ms, the account dialog is open again and the main
// window was never told of a login.
inline void verifyRefusal(platform::ManualClock& clock, const QString& message)
{
    shell::frmmsg& popup = program().frmmsg();
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.Label4->text(), message);
    QVERIFY(program().frmlogin().isVisible());
    QVERIFY(!program().hasForm1());
    clock.advance(1999);
    QVERIFY(popup.isVisible());
    clock.advance(1);
    QVERIFY(!popup.isVisible());
}

} // namespace testsupport
