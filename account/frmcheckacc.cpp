#include "account/frmcheckacc.h"

#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "platform/BrowserViewFactory.h"
#include "platform/Logging.h"
#include "platform/Windowing.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace account {

namespace {
// Far beyond the right edge of any desktop, so that the view works unseen.
constexpr double OutOfSightLeft = 500000;
// Marks the greeting that the login page shows to a logged-in player.
const QString LoggedInMarker = QStringLiteral("Hi ");
} // namespace

frmcheckacc::frmcheckacc(QWidget* parent)
    : QWidget(parent)
    , WebBrowser1(platform::createBrowserView(this))
    , tb(new QPlainTextEdit(this))
    , driver_(*WebBrowser1, this)
{
    tb->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    resize(800, 600);
    connect(WebBrowser1, &platform::BrowserView::DocumentComplete, this,
            &frmcheckacc::WebBrowser1_DocumentComplete);
}

void frmcheckacc::WebBrowser1_DocumentComplete(bool, const QString& address)
{
    driver_.recordLoad(address);
}

frmcheckacc::CheckResult frmcheckacc::checkaccount()
{
    notifier().showmsg(QStringLiteral("Checking Account..."));
    platform::showOutOfSight(this, OutOfSightLeft);
    if (!driver_.NavigateAndWait(QStringLiteral("/loginpage.phtml")))
        return CheckResult::Abandoned;
    // A page that never came says nothing of the account: "not logged in" would be a guess.
    if (!isGamePageLoaded(driver_.loadOutcome())) {
        qCDebug(platform::lcAccount) << "account check: the site failed";
        notifier().timemsg(failureText(), SiteFailureShownMs);
        return CheckResult::SiteFailed;
    }
    const QString text = driver_.CapturePageText(tb);
    const bool loggedIn = containsIgnoringCase(text, LoggedInMarker);
    qCDebug(platform::lcAccount) << "account check: logged" << (loggedIn ? "in" : "out");
    if (loggedIn) {
        notifier().timemsg(QStringLiteral("You are logged in."), 2000);
        programWindows().inside();
    } else {
        notifier().timemsg(QStringLiteral("You are not logged in."), 2000);
        programWindows().outside();
    }
    return CheckResult::Answered;
}

void frmcheckacc::logout()
{
    notifier().showmsg(QStringLiteral("Loging out..."));
    if (!driver_.NavigateAndWait(QStringLiteral("/logout.phtml")))
        return;
    // The session lives on at the site until its logout page has been served.
    if (!isGamePageLoaded(driver_.loadOutcome())) {
        notifier().timemsg(failureText(), SiteFailureShownMs);
        return;
    }
    programWindows().outside();
    notifier().hidemsg();
}

} // namespace account
