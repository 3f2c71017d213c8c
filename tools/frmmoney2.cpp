#include "tools/frmmoney2.h"

#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "account/frmlog2.h"
#include "browser/BrowserView.h"
#include "desktop/NotificationSetting.h"
#include "game/GameServer.h"
#include "history/ProcessHistory.h"
#include "tools/GamePages.h"
#include "tools/ItemPicker.h"
#include "tools/TakeLinks.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <utility>

namespace tools {

namespace {

constexpr double StatusLineHeight = 285; // twips

// Once the login that the logged-out page started has succeeded, a new grabber run begins
// through the launcher, which warns first. A login that ends any other way ends the matter: the
// popup has told the player why, and the player starts the grabber again. Either way nothing
// waits on, so a later login is never taken for this one.
void restartAfterLogin()
{
    QObject::connect(
        &account::programWindows().frmlog2(), &account::frmlog2::loginEnded,
        QCoreApplication::instance(),
        [](bool loggedIn) {
            if (loggedIn)
                account::programWindows().donategrab();
        },
        Qt::SingleShotConnection);
}

} // namespace

frmmoney2::frmmoney2(QWidget* parent)
    : BrowserToolWindow(AfterClose::Discard, parent)
    , Label1(named("Label1", new QLabel(this)))
    , tb(named("tb", new QPlainTextEdit(this)))
    , page_(*WebBrowser1, this)
    , retryPause_(this)
{
    setObjectName(QStringLiteral("frmmoney2"));
    setWindowTitle(QStringLiteral("Donation Tree Grabber"));
    setWindowState(Qt::WindowMaximized);
    tb->hide();
    setStatusLine(Label1, StatusLineHeight);
    connect(WebBrowser1, &browser::BrowserView::DocumentComplete, this,
            &frmmoney2::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &browser::BrowserView::DocumentParsed, this,
            &frmmoney2::WebBrowser1_DocumentParsed);
    connect(&retryPause_, &RetryPause::over, this, [this] {
        if (isRunning())
            reloadTree();
    });
}

frmmoney2::~frmmoney2() { endSession(); }

void frmmoney2::closeEvent(QCloseEvent* event)
{
    endSession();
    BrowserToolWindow::closeEvent(event);
}

void frmmoney2::endSession()
{
    if (const std::optional<qint64> session = std::exchange(session_, std::nullopt))
        history::runHistory().endGrabberSession(*session);
}

void frmmoney2::start()
{
    if (!isRunning())
        return;
    // Started over in the same window: the session goes on.
    if (!session_)
        session_ = history::runHistory().beginGrabberSession();
    startedAfterLogin_ = false;
    loggedInPageSeen_ = false;
    showMaximized();
    // Started again while the site asked to be left alone: the tree comes when the wait is over.
    if (!retryPause_.isSiteWait())
        reloadTree();
}

void frmmoney2::startAfterLogin()
{
    start();
    startedAfterLogin_ = true;
}

void frmmoney2::WebBrowser1_DocumentComplete(bool, const QString& address)
{
    if (!isRunning())
        return;
    page_.recordLoad(address);
    // The logged-out notice counts on any answer of the site's, a refusal's too; nothing else
    // is read from a refusal.
    if (game::containsExact(page_.CapturePageText(tb), NotLoggedInNotice)) {
        loggedOut();
        return;
    }
    if (!game::isGamePageLoaded(WebBrowser1->loadOutcome())) {
        pauseAfterFailedLoad();
        return;
    }
    retryPause_.reset();
    loggedInPageSeen_ = true;
    // The run goes on once this batch of events is through, as a wait that pumps events would
    // see it: a page with frames reports each of them, and all of them belong to one wait.
    if (awaiting_ != Awaiting::Nothing && !continuationQueued_) {
        continuationQueued_ = true;
        QMetaObject::invokeMethod(this, &frmmoney2::continueRun, Qt::QueuedConnection);
    }
}

void frmmoney2::WebBrowser1_DocumentParsed(const QString& address)
{
    // The first click wins an item, so the tree's take links are followed as soon as the tree
    // is parsed, not once its pictures have come. They are the game's own: no refusal or
    // request to slow down carries them, which is what makes acting before the load's end safe.
    // A page without them waits for its end, where its answer and the logged-out notice are
    // read as for any page.
    if (!isRunning() || awaiting_ != Awaiting::DonationTree)
        return;
    const QList<int> takeLinks = findTakeLinks(*WebBrowser1);
    if (takeLinks.isEmpty())
        return;
    page_.recordLoad(address);
    loggedInPageSeen_ = true;
    awaiting_ = Awaiting::Nothing;
    GrabCycle(takeLinks);
}

void frmmoney2::continueRun()
{
    continuationQueued_ = false;
    // A start in between cleared LoadedUrl and began another wait: that one goes on.
    if (!isRunning() || page_.LoadedUrl.isEmpty())
        return;
    switch (std::exchange(awaiting_, Awaiting::Nothing)) {
    case Awaiting::DonationTree: GrabCycle(findTakeLinks(*WebBrowser1)); break;
    case Awaiting::TakenItem: reloadTree(); break;
    case Awaiting::Nothing: break;
    }
}

void frmmoney2::GrabCycle(const QList<int>& takeLinks)
{
    if (session_)
        history::runHistory().recordTreeLoad(*session_);
    Label1->setText(QStringLiteral("Total Items: %1").arg(takeLinks.size()));
    if (takeLinks.isEmpty()) {
        reloadTree();
        return;
    }
    const int k = pickItem(takeLinks.size());
    page_.LoadedUrl.clear();
    Label1->setText(QStringLiteral("Going for item  %1").arg(k));
    awaiting_ = Awaiting::TakenItem;
    // A link that cannot be clicked leads to no page: the tree is reloaded at once.
    if (!WebBrowser1->Click(takeLinks.at(k - 1)).ok()) {
        reloadTree();
        return;
    }
    if (session_)
        history::runHistory().recordTake(*session_);
}

void frmmoney2::pauseAfterFailedLoad()
{
    // Whatever the run waited for, it starts over from the tree once the pause is over.
    awaiting_ = Awaiting::Nothing;
    retryPause_.start(FailedLoad::of(*WebBrowser1));
    Label1->setText(retryPause_.statusText());
}

void frmmoney2::reloadTree()
{
    retryPause_.stop();
    page_.LoadedUrl.clear();
    awaiting_ = Awaiting::DonationTree;
    WebBrowser1->Navigate(game::gamePageAddress(DonationTreePage));
}

void frmmoney2::loggedOut()
{
    WebBrowser1->Stop();
    account::programWindows().outside();
    if (startedAfterLogin_ && !loggedInPageSeen_) {
        stopStillLoggedOut();
        return;
    }
    close();
    if (account::programWindows().frmlog2().login())
        restartAfterLogin();
}

void frmmoney2::stopStillLoggedOut()
{
    // The window stays, with the reason on its status line; nothing more is loaded.
    awaiting_ = Awaiting::Nothing;
    const QString reason = QStringLiteral("Still logged out after logging in; the grabber has "
                                          "stopped.");
    Label1->setText(reason);
    account::notifier().timemsg(reason, game::SiteFailureShownMs);
    endSession();
    // The player may have left it running out of view.
    desktop::notifyDesktop(desktop::NotificationTopic::Grabber,
                           QStringLiteral("Donation Tree Grabber stopped"), reason);
}

} // namespace tools
