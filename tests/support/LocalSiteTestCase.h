#pragma once

// The start the tests of the program's windows on real views share: the local game site on a
// free port, settings of the test's own that point the program at it, a browser profile emptied
// of earlier runs' cookies, and every view the windows make an engine view kept to the game's
// hosts.

#include "tests/account/TestSettings.h"
#include "tests/support/ViewTestSupport.h"

#include "account/Session.h"
#include "account/frmlog2.h"
#include "game/AllowedHosts.h"
#include "gamesim/GameSite.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QString>
#include <QTest>

namespace testsupport {

// Base of the test classes that run the program's windows on real views against the local game
// site. Their initTestCase calls QVERIFY(startLocalSite()) first.
class LocalSiteTestCase : public ViewTestCase {
protected:
    // Starts the site and points the program at it; false when the site cannot listen.
    [[nodiscard]] bool startLocalSite()
    {
        if (!site_.start())
            return false;
        useSiteAt(siteBase());
        return true;
    }

    // The same start for a test that serves pages of its own at base: site_ stays unstarted.
    void useSiteAt(const QString& base)
    {
        useFreshBrowserData();
        settings_.setGameServerBase(base);
        // The local site's pictures come from loopback's other name.
        settings_.setAllowedHosts(QString::fromStdString(gamesim::GameSite::pictureHost()));
        game::useGameViews();
    }

    QString siteBase() const { return QString::fromStdString(site_.baseUrl()); }

    TestSettings settings_;
    gamesim::GameSite site_;
};

// Logs the demo account in through the unseen login window, as start-up does after the account
// dialog, and returns once the site and the program count it logged in and the popup has gone.
inline void logIn(const gamesim::GameSite& site, int timeoutMs = pageLoadTimeoutMs)
{
    account::session().AccountUser = QStringLiteral("demo");
    account::session().AccountPassword = QStringLiteral("demo");
    program().frmlog2().login();
    QTRY_VERIFY_WITH_TIMEOUT(site.isLoggedIn("demo")
                                 && account::session().LoginState() == QLatin1String("in")
                                 && !program().frmmsg().isVisible(),
                             timeoutMs);
}

} // namespace testsupport
