#include "account/frmlog2.h"

#include "account/GameServer.h"
#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "account/frmlogin.h"
#include "platform/BrowserViewFactory.h"
#include "platform/Logging.h"

namespace account {

namespace {
// The game's refusal of an account, on whichever page it comes.
const QString RefusalMarker = QStringLiteral("Sorry, but ");
constexpr int RefusalShownMs = 2000;
// The welcome page itself tells that the site let the session go again at once.
const QString SessionLostMessage =
    QStringLiteral("The game site ended the session at once. Please try to log in again.");
} // namespace

frmlog2::frmlog2(QWidget* parent)
    : QWidget(parent)
    , web(platform::createBrowserView(this))
    , tb(new QPlainTextEdit(this))
    , driver_(*web, this, ClickFailures::Silent)
{
    setWindowTitle(QStringLiteral("Quick Log In"));
    tb->hide();
    web->setGeometry(rect());
    connect(web, &platform::BrowserView::DocumentComplete, this, &frmlog2::web_DocumentComplete);
    login();
}

void frmlog2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    web->setGeometry(rect());
}

void frmlog2::login()
{
    notifier().showmsg(QStringLiteral("Logging in..."));
    web->Navigate(gamePageAddress(QStringLiteral("/loginpage.phtml")));
}

void frmlog2::web_DocumentComplete()
{
    // A page that did not come ends the login: what stands in the view is no step of it.
    if (!isGamePageLoaded(web->loadOutcome())) {
        fail(siteFailureText(web->loadOutcome()));
        return;
    }
    // Frames report too; it is always the whole page that is read and the view's own address
    // that tells where the login stands.
    const QString page = driver_.CapturePageText(tb);
    if (containsIgnoringCase(page, RefusalMarker)) {
        refuse(QStringLiteral("Invalid Username!"));
        return;
    }
    const QString here = web->LocationURL();
    if (isGamePage(here, QStringLiteral("/badpassword.phtml")))
        badps();
    else if (isGamePage(here, QStringLiteral("/loginpage.phtml")))
        conlogin();
    else if (isGamePage(here, QStringLiteral("/hi.phtml")))
        conlogin2();
    else if (isGamePage(here, QStringLiteral("/petcentral.phtml")))
        welcomed(page);
}

void frmlog2::conlogin()
{
    driver_.SetFieldValue(QStringLiteral("username"), session().AccountUser);
    driver_.ClickSubmit(QStringLiteral("Log In to Neopets!"));
    notifier().setStatusLine(QStringLiteral("Entering username..."));
}

void frmlog2::conlogin2()
{
    driver_.SetFieldValue(QStringLiteral("password"), session().AccountPassword);
    driver_.ClickSubmit(QStringLiteral("Submit"));
    notifier().setStatusLine(QStringLiteral("Entering password..."));
}

void frmlog2::badps() { refuse(QStringLiteral("Invalid Password!")); }

void frmlog2::refuse(const QString& message)
{
    // The player corrects the account in the dialog; the login state stays as it was.
    notifier().timemsg(message, RefusalShownMs);
    if (refusalOpensAccountDialog_)
        programWindows().frmlogin().show();
    end(LoginEnd::Refused);
}

void frmlog2::fail(const QString& message)
{
    // Nothing the player typed was wrong, so the dialog stays closed; the state stays as it was.
    notifier().timemsg(message, SiteFailureShownMs);
    end(LoginEnd::SiteFailed);
}

void frmlog2::welcomed(const QString& page)
{
    if (containsExact(page, NotLoggedInNotice))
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
    emit loginFinished(how);
    emit loginEnded(how == LoginEnd::LoggedIn);
}

} // namespace account
