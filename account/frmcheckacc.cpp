#include "account/frmcheckacc.h"

#include "account/AccountOperation.h"
#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "browser/BrowserViewFactory.h"
#include "desktop/Windowing.h"
#include "game/AllowedHosts.h"
#include "game/GreetedName.h"
#include "platform/Logging.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace account {

namespace {
// Far beyond the right edge of any desktop, so that the view works unseen.
constexpr double OutOfSightLeft = 500000;
// Marks the greeting that the login page shows to a logged-in player.
const QString LoggedInMarker = QStringLiteral("Hi ");
constexpr int ResultShownMs = 2000;
} // namespace

frmcheckacc::frmcheckacc(QWidget* parent)
    : QWidget(parent)
    , WebBrowser1(browser::createBrowserView(this, browser::Pictures::Skip))
    , tb(new QPlainTextEdit(this))
    , driver_(*WebBrowser1, this)
{
    tb->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    resize(800, 600);
    connect(WebBrowser1, &browser::BrowserView::DocumentComplete, this,
            &frmcheckacc::WebBrowser1_DocumentComplete);
}

void frmcheckacc::WebBrowser1_DocumentComplete(bool, const QString& address)
{
    driver_.recordLoad(address);
}

frmcheckacc::CheckResult frmcheckacc::checkaccount(AccountProof proof)
{
    const AccountOperationScope operation(AccountOperation::Check);
    if (!operation.began())
        return CheckResult::UnderWay;
    notifier().showmsg(QStringLiteral("Checking Account..."));
    desktop::showOutOfSight(this, OutOfSightLeft);
    if (!driver_.NavigateAndWait(QStringLiteral("/loginpage.phtml")))
        return CheckResult::Abandoned;
    // A page that never came says nothing of the account: "not logged in" would be a guess.
    if (!game::isGamePageLoaded(driver_.loadOutcome())) {
        qCDebug(platform::lcAccount) << "account check: the site failed";
        notifier().timemsg(failureText(), game::SiteFailureShownMs);
        return CheckResult::SiteFailed;
    }
    const QString text = driver_.CapturePageText(tb);
    const std::optional<QString> greeted = game::greetedName(text);
    // A greeting that names someone shows a logged-in page however it is written ("Hi, name").
    const bool loggedIn = game::containsIgnoringCase(text, LoggedInMarker) || greeted.has_value();
    if (loggedIn) {
        if (const Doubt doubt = doubtAboutSession(greeted, proof); doubt != Doubt::None)
            return logOutDoubtedSession(doubt);
    }
    qCDebug(platform::lcAccount) << "account check: logged" << (loggedIn ? "in" : "out");
    if (loggedIn) {
        notifier().timemsg(QStringLiteral("You are logged in."), ResultShownMs);
        programWindows().inside();
    } else {
        notifier().timemsg(QStringLiteral("You are not logged in."), ResultShownMs);
        programWindows().outside();
    }
    return CheckResult::Answered;
}

QString frmcheckacc::failureText() const
{
    const QString words = game::siteFailureText(driver_.loadOutcome());
    const QString note = game::blockedHostsNote(WebBrowser1->blockedHosts());
    return note.isEmpty() ? words : words + QLatin1Char(' ') + note;
}

frmcheckacc::Doubt frmcheckacc::doubtAboutSession(const std::optional<QString>& greeted,
                                                  AccountProof proof)
{
    // Without a name to compare there is nothing to tell apart.
    const QString& asked = session().AccountUser;
    if (asked.isEmpty())
        return Doubt::None;
    if (greeted)
        return game::isSameAccount(*greeted, asked) ? Doubt::None : Doubt::AnotherAccount;
    return proof == AccountProof::GreetedName ? Doubt::NoNameToRead : Doubt::None;
}

frmcheckacc::CheckResult frmcheckacc::logOutDoubtedSession(Doubt doubt)
{
    // The account the player asked for is not known to be logged in, whatever comes of the
    // logout: the bar never names the session's account, and the caller logs in as for any
    // logged-out account.
    const bool another = doubt == Doubt::AnotherAccount;
    qCDebug(platform::lcAccount).noquote()
        << "account check:"
        << (another ? "another account is logged in;" : "the greeting names no account to read;")
        << "logging that session out to log in as the account asked for";
    programWindows().outside();
    const CheckResult result = endSession();
    if (result == CheckResult::Answered)
        notifier().timemsg(
            another
                ? QStringLiteral("Logged in as another account; logged it out.")
                : QStringLiteral("Logged in as an account the site does not name; logged it out."),
            ResultShownMs);
    return result;
}

frmcheckacc::CheckResult frmcheckacc::endSession()
{
    if (!driver_.NavigateAndWait(QStringLiteral("/logout.phtml")))
        return CheckResult::Abandoned;
    // The session lives on at the site until its logout page has been served.
    if (!game::isGamePageLoaded(driver_.loadOutcome())) {
        notifier().timemsg(failureText(), game::SiteFailureShownMs);
        return CheckResult::SiteFailed;
    }
    programWindows().outside();
    return CheckResult::Answered;
}

void frmcheckacc::logout()
{
    const AccountOperationScope operation(AccountOperation::Logout);
    if (!operation.began())
        return;
    notifier().showmsg(QStringLiteral("Loging out..."));
    if (endSession() == CheckResult::Answered)
        notifier().hidemsg();
}

} // namespace account
