#include "daily/frmdaily.h"

#include "game/AllowedHosts.h"

#include "account/Notifier.h"
#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "browser/BrowserViewFactory.h"
#include "desktop/Twips.h"
#include "desktop/Windowing.h"
#include "game/AllowedHosts.h"
#include "game/GameServer.h"
#include "platform/Logging.h"
#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <cmath>
#include <utility>

namespace daily {

namespace {

// Where the window waits during a run: far beyond the right edge of any desktop, so that the
// player sees only the popup while it stays shown.
constexpr int FarAwayLeft = 500000; // twips

const QString LoggedOutMessage =
    QStringLiteral("You had been logged out of Neopets!\r\nPlease login and try again!");
constexpr int LoggedOutShownMs = 5000;

history::DailyRunEnd historyEnd(frmdaily::RunEnd end)
{
    switch (end) {
    case frmdaily::RunEnd::Completed:
    case frmdaily::RunEnd::ChorePageFailed: return history::DailyRunEnd::Completed;
    case frmdaily::RunEnd::SiteFailed: return history::DailyRunEnd::SiteFailed;
    case frmdaily::RunEnd::LoggedOut: return history::DailyRunEnd::LoggedOut;
    case frmdaily::RunEnd::PressRefused: return history::DailyRunEnd::PressRefused;
    }
    return history::DailyRunEnd::Completed;
}

QCheckBox* choreBox(QGroupBox* frame, const QString& caption, int top, int width, int height)
{
    auto* box = desktop::placeTwips(new QCheckBox(caption, frame), 240, top, width, height);
    box->setChecked(true);
    return box;
}

} // namespace

class frmdaily::HandlerScope {
public:
    explicit HandlerScope(frmdaily& window)
        : window_(window)
    {
        ++window_.runningHandlers_;
    }
    ~HandlerScope()
    {
        if (--window_.runningHandlers_ == 0 && window_.closed_)
            window_.deleteLater();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    frmdaily& window_;
};

frmdaily::frmdaily(QWidget* parent)
    : QWidget(parent)
    , WebBrowser1(browser::createBrowserView(this, browser::Pictures::Skip))
    , waitGuard_(std::make_unique<QObject>())
    , driver_(*WebBrowser1, waitGuard_.get(), game::ClickFailures::Reported)
    , run_([this](const QString& text) { appendLog(text); },
           [this](const history::ChoreResult& result) { emit choreEnded(result); })
{
    setWindowTitle(QStringLiteral("Vantry's Pawtend Daily To Dos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(desktop::twipsToPixels(3915), desktop::twipsToPixels(3930));
    setFont(QFont(QStringLiteral("Arial"), 9));
    buildControls();
    connect(WebBrowser1, &browser::BrowserView::DocumentComplete, this,
            &frmdaily::WebBrowser1_DocumentComplete);
}

frmdaily::~frmdaily() = default;

void frmdaily::buildControls()
{
    Frame1 = desktop::placeTwips(
        new QGroupBox(QStringLiteral("Select Thing you want to do."), this), 120, 120, 3735, 3255);
    // The boxes' captions are the chores' names wherever the player meets them.
    Check1 = choreBox(Frame1, choreTitle(Chore::Bank), 360, 2655, 255);
    Check2 = choreBox(Frame1, choreTitle(Chore::Mediocrity), 720, 3015, 255);
    Check3 = choreBox(Frame1, choreTitle(Chore::Omelette), 1080, 2295, 225);
    Check4 = choreBox(Frame1, choreTitle(Chore::Excitement), 1440, 3015, 255);
    Check5 = choreBox(Frame1, choreTitle(Chore::Springs), 1800, 3255, 255);
    Check6 = choreBox(Frame1, choreTitle(Chore::Shrine), 2160, 2895, 255);
    Check7 = choreBox(Frame1, choreTitle(Chore::FruitMachine), 2520, 1815, 255);
    Check8 = choreBox(Frame1, choreTitle(Chore::Till), 2880, 3375, 255);
    XpBs1 = xpbutton::loadButton(this, QStringLiteral("frmdaily"), QStringLiteral("XpBs1"));
    connect(XpBs1, &xpbutton::XpBs::Click, this, &frmdaily::XpBs1_Click);

    // The event log, the text fields and the view lie beyond the client area: they work unseen.
    Frame2 = desktop::placeTwips(new QGroupBox(QStringLiteral("Event Log"), this), 3960, 120, 3135,
                                 3495);
    List1 = desktop::placeTwips(new QListWidget(Frame2), 120, 360, 2895, 2985);
    tb = desktop::placeTwips(new QPlainTextEdit(QStringLiteral("Text1"), this), 4560, 5040, 4455,
                             1335);
    tb2 = desktop::placeTwips(new QPlainTextEdit(this), 600, 4560, 2895, 5415);
    desktop::placeTwips(WebBrowser1, 3360, 4800, 12255, 9975);
}

void frmdaily::setVisible(bool visible)
{
    if (visible && isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (visible && !placed_) {
        // Placed before it first shows: a window manager puts a window that shows without a
        // place of its own where it likes, and a move just after showing races with that (the
        // window stands in one place while Qt believes it in another, to which a run would then
        // bring it back). Created first, the window is placed by its inner area where the frame
        // is not known yet, and the frame grows round it.
        placed_ = true;
        winId();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::setVisible(visible);
}

void frmdaily::closeEvent(QCloseEvent* event)
{
    // A run in progress stops here: its waits end at once and its handlers unwind.
    closed_ = true;
    waitGuard_.reset();
    account::programWindows().release(this);
    if (runningHandlers_ == 0)
        deleteLater();
    event->accept();
}

void frmdaily::XpBs1_Click()
{
    if (closed_)
        return;
    const HandlerScope scope(*this);
    SavedLeft = static_cast<int>(std::lround(desktop::pixelsToTwips(x())));
    desktop::showOutOfSight(this, FarAwayLeft);
    QList<Chore> chosen;
    for (int index = 0; index < ChoreCount; ++index) {
        if (isTicked(static_cast<Chore>(index)))
            chosen.append(static_cast<Chore>(index));
    }
    run_.begin(account::session().AccountUser, startedBy_, chosen);
    CollectInterest(*this);
}

void frmdaily::EndRun()
{
    tellRunEnded();
    account::notifier().hidemsg();
    desktop::showInSight(this, SavedLeft);
}

void frmdaily::WebBrowser1_DocumentComplete(bool /*topLevel*/, const QString& address)
{
    if (closed_)
        return;
    const HandlerScope scope(*this);
    driver_.recordLoad(address);
    // A page that did not come ends the run, whichever chore asked for it; a refusal that says
    // the account is logged out ends it as the notice on a page does. Nothing else is read
    // from a refusal.
    if (const browser::LoadOutcome outcome = WebBrowser1->loadOutcome();
        !game::isGamePageLoaded(outcome)) {
        if (endRunIfLoggedOut(capturePage()))
            return;
        const QString reason = game::siteFailureReason(outcome);
        // The page may have needed a host the views keep away from: the log and the record
        // name them, and the setting that allows one; the popup keeps to its short words.
        const QString blocked = game::blockedHostsNote(WebBrowser1->blockedHosts());
        const auto withBlocked = [&blocked](const QString& words) {
            return blocked.isEmpty() ? words : words + QLatin1Char(' ') + blocked;
        };
        appendLog(withBlocked(game::siteFailureText(outcome)));
        // An error of one chore's page is that chore's failure: the next ticked chore goes on.
        if (!game::failureTellsOfTheSite(outcome) && run_.isRunning() && run_.turn()) {
            failTurn(withBlocked(reason));
            return;
        }
        const bool refused =
            outcome == browser::LoadOutcome::Refused || outcome == browser::LoadOutcome::Throttled;
        endRunEarly(RunEnd::SiteFailed, failureNamingChore(reason), withBlocked(reason),
                    game::SiteFailureShownMs,
                    refused ? history::ChoreOutcome::Refused : history::ChoreOutcome::Failed);
        return;
    }
    // A wheel's own page is left to the chore that waits for it; not even the logged-out
    // notice is looked for on it.
    if (driver_.Step == QLatin1String("wheel1") || driver_.Step == QLatin1String("wheeler1"))
        return;
    qCDebug(platform::lcDaily) << "page for step" << driver_.Step;
    const QString page = capturePage();
    if (!endRunIfLoggedOut(page))
        actOnStep(*this, driver_.Step, page);
}

bool frmdaily::endRunIfLoggedOut(const QString& page)
{
    if (!game::containsExact(page, game::NotLoggedInNotice))
        return false;
    endRunEarly(RunEnd::LoggedOut, LoggedOutMessage, LoggedOutMessage.simplified(),
                LoggedOutShownMs);
    return true;
}

void frmdaily::failTurn(const QString& reason)
{
    // The chore that waits for this page stops there, and the chain goes on from here.
    driver_.abandonWaits();
    endingAs_ = RunEnd::ChorePageFailed;
    handOver(*this, *run_.turn(), {history::ChoreOutcome::Failed, reason, {}, {}});
}

QString frmdaily::failureNamingChore(const QString& reason) const
{
    if (const std::optional<Chore> turn = run_.turn())
        return choreFailureText(*turn, reason);
    return reason;
}

void frmdaily::endRunEarly(RunEnd why, const QString& message, const QString& reason, int shownMs,
                           history::ChoreOutcome turnOutcome)
{
    // The chore that waits for this page stops there: no later chore may run, and none may
    // replace the message before the player has read it.
    driver_.abandonWaits();
    endingAs_ = why;
    endingTurnAs_ = turnOutcome;
    endingMessage_ = message;
    endingReason_ = reason;
    EndRun();
    account::notifier().timemsg(message, shownMs);
}

void frmdaily::tellRunEnded()
{
    const RunEnd end = std::exchange(endingAs_, RunEnd::Completed);
    qCDebug(platform::lcDaily) << "run ended:" << end;
    const QString reason = std::exchange(endingReason_, QString());
    run_.end(historyEnd(end), std::exchange(endingTurnAs_, history::ChoreOutcome::Failed), reason);
    emit runEnded(end, std::exchange(endingMessage_, QString()), reason);
}

void frmdaily::recordStop(history::DailyRunEnd end, const QString& reason)
{
    driver_.abandonWaits();
    run_.end(end, history::ChoreOutcome::Failed, reason);
}

void frmdaily::endRunOnRefusedPress()
{
    driver_.setFailureReporter([this](const QString& failure) {
        appendLog(failure);
        endRunEarly(RunEnd::PressRefused, failureNamingChore(failure), failure,
                    game::SiteFailureShownMs, history::ChoreOutcome::Refused);
    });
}

void frmdaily::setTicked(Chore chore, bool ticked) { box(chore)->setChecked(ticked); }

QCheckBox* frmdaily::box(Chore chore) const
{
    QCheckBox* const boxes[] = {Check1, Check2, Check3, Check4, Check5, Check6, Check7, Check8};
    return boxes[static_cast<int>(chore)];
}

QString frmdaily::capturePage() { return driver_.CapturePageText(tb); }

bool frmdaily::waitForPageLoad() { return driver_.waitForLoad(); }

bool frmdaily::isTicked(Chore chore) const { return box(chore)->isChecked(); }

void frmdaily::appendLog(const QString& text)
{
    List1->addItem(text);
    emit eventLogged(text);
}

QString frmdaily::tillAmountText() const { return tb2->toPlainText(); }

void frmdaily::setTillAmountText(const QString& text) { tb2->setPlainText(text); }

} // namespace daily
