#include "account/frmlog2.h"

#include "account/AccountOperation.h"
#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "game/AllowedHosts.h"
#include "game/GameServer.h"
#include "platform/Logging.h"

namespace account {

namespace {
// The game's refusal of an account, on whichever page it comes.
const QString RefusalMarker = QStringLiteral("Sorry, but ");
constexpr int RefusalShownMs = 2000;
// The welcome page itself tells that the site let the session go again at once.
const QString SessionLostMessage =
    QStringLiteral("The game site ended the session at once. Please try to log in again.");
// The site answered a step with a page that is not the next one: sending again could go on for
// ever, so the login ends.
const QString NotAcceptedMessage =
    QStringLiteral("The game site did not accept the login. Please try again later.");
const QString LogInButton = QStringLiteral("Log In to Neopets!");
const QString SubmitButton = QStringLiteral("Submit");
} // namespace

frmlog2::frmlog2(QWidget* parent)
    : QWidget(parent)
    , web(browser::createBrowserView(this, browser::Pictures::Skip))
    , tb(new QPlainTextEdit(this))
    , driver_(*web, this, game::ClickFailures::Silent)
{
    setWindowTitle(QStringLiteral("Quick Log In"));
    tb->hide();
    web->setGeometry(rect());
    connect(web, &browser::BrowserView::DocumentComplete, this, &frmlog2::web_DocumentComplete);
}

void frmlog2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    web->setGeometry(rect());
}

bool frmlog2::login()
{
    if (step_ != Step::None) {
        qCDebug(platform::lcAccount) << "login asked for while one runs: it goes on";
        return true;
    }
    if (!beginOrTellUnderWay(AccountOperation::Login))
        return false;
    step_ = Step::LoginPage;
    notifier().showmsg(QStringLiteral("Logging in..."));
    web->Navigate(game::gamePageAddress(QStringLiteral("/loginpage.phtml")));
    return true;
}

void frmlog2::web_DocumentComplete(bool topLevel)
{
    // A page with frames reports each of them as well as itself: a step is taken once, on the
    // whole page. Pages that come with no login under way are nobody's.
    if (!topLevel || step_ == Step::None)
        return;
    if (web->loadOutcome() == browser::LoadOutcome::FormElsewhere) {
        sentElsewhere(game::siteFailureText(web->loadOutcome()));
        return;
    }
    // A page that did not come ends the login: what stands in the view is no step of it.
    if (!game::isGamePageLoaded(web->loadOutcome())) {
        fail(game::siteFailureText(web->loadOutcome()));
        return;
    }
    const QString page = driver_.CapturePageText(tb);
    if (game::containsIgnoringCase(page, RefusalMarker)) {
        refuse(QStringLiteral("Invalid Username!"));
        return;
    }
    const QString here = web->LocationURL();
    if (game::isGamePage(here, QStringLiteral("/badpassword.phtml")))
        badps();
    else if (step_ == Step::LoginPage && game::isGamePage(here, QStringLiteral("/loginpage.phtml")))
        conlogin();
    else if (step_ == Step::UserNameSent && game::isGamePage(here, QStringLiteral("/hi.phtml")))
        conlogin2();
    else if (step_ == Step::PasswordSent
             && game::isGamePage(here, QStringLiteral("/petcentral.phtml")))
        welcomed(page);
    else
        notAccepted();
}

void frmlog2::conlogin()
{
    if (!send(QStringLiteral("username"), session().AccountUser, LogInButton))
        return;
    step_ = Step::UserNameSent;
    notifier().setStatusLine(QStringLiteral("Entering username..."));
}

void frmlog2::conlogin2()
{
    if (!send(QStringLiteral("password"), session().AccountPassword, SubmitButton))
        return;
    step_ = Step::PasswordSent;
    notifier().setStatusLine(QStringLiteral("Entering password..."));
}

bool frmlog2::send(const QString& field, const QString& value, const QString& button)
{
    // Without the button nothing would be sent and no page would come to end the login.
    if (!driver_.PageHasSubmit(button)) {
        notAccepted();
        return false;
    }
    const QStringList origins = game::gameOrigins();
    driver_.SetFieldValue(field, value, origins);
    driver_.ClickSubmit(button, origins);
    return true;
}

void frmlog2::badps() { refuse(QStringLiteral("Invalid Password!")); }

void frmlog2::refuse(const QString& message)
{
    // The player corrects the account in the dialog; the login state stays as it was.
    failureText_ = message;
    notifier().timemsg(message, RefusalShownMs);
    if (refusalOpensAccountDialog_)
        programWindows().frmlogin().show();
    end(LoginEnd::Refused);
}

void frmlog2::notAccepted()
{
    qCDebug(platform::lcAccount)
        << "login: the site answered with another page than the next step's";
    fail(NotAcceptedMessage);
}

void frmlog2::fail(const QString& message)
{
    // Nothing the player typed was wrong, so the dialog stays closed; the state stays as it was.
    // The page may have needed a host the views keep away from: the player can allow one.
    const QString note = game::blockedHostsNote(web->blockedHosts());
    failureText_ = note.isEmpty() ? message : message + QLatin1Char(' ') + note;
    notifier().timemsg(failureText_, game::SiteFailureShownMs);
    end(LoginEnd::SiteFailed);
}

void frmlog2::sentElsewhere(const QString& message)
{
    qCDebug(platform::lcAccount) << "login: the form would send the account elsewhere";
    failureText_ = message;
    notifier().timemsg(message, game::SiteFailureShownMs);
    end(LoginEnd::SentElsewhere);
}

void frmlog2::welcomed(const QString& page)
{
    if (game::containsExact(page, game::NotLoggedInNotice))
        fail(SessionLostMessage);
    else
        logindone();
}

void frmlog2::logindone()
{
    notifier().setStatusLine(QStringLiteral("Login completed."));
    programWindows().inside();
    notifier().hidemsg();
    end(LoginEnd::LoggedIn);
}

void frmlog2::end(LoginEnd how)
{
    qCDebug(platform::lcAccount) << "login ended:" << how;
    // Over before anyone hears of it, so that what they do next (a grabber's restart, the
    // chores) finds no login under way.
    step_ = Step::None;
    session().endOperation(AccountOperation::Login);
    emit loginFinished(how);
    emit loginEnded(how == LoginEnd::LoggedIn);
}

} // namespace account
