#include "tools/frmcheap.h"

#include "account/ProgramWindows.h"
#include "account/Session.h"
#include "account/frmlog2.h"
#include "account/frmlogin.h"
#include "browser/BrowserViewFactory.h"
#include "desktop/NotificationSetting.h"
#include "desktop/Twips.h"
#include "game/GameServer.h"
#include "history/ProcessHistory.h"
#include "tools/GamePages.h"
#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <algorithm>
#include <utility>

namespace tools {

namespace {

constexpr double FrameHeight = 720; // twips
const QString SearchGoesOn =
    QStringLiteral("Search will carry on until items fulfilling your expectation is found.");

} // namespace

frmcheap::frmcheap(QWidget* parent)
    : ToolWindow(AfterClose::Discard, parent)
    , Frame1(named("Frame1", new QGroupBox(QStringLiteral("Tools"), this)))
    , Label1(named("Label1", new QLabel(QStringLiteral("Item:"), Frame1)))
    , Text1(named("Text1", new QLineEdit(Frame1)))
    , Label2(named("Label2", new QLabel(QStringLiteral("Max Price:"), Frame1)))
    , Text2(named("Text2", new QLineEdit(Frame1)))
    , command1(xpbutton::loadButton(Frame1, QStringLiteral("frmcheap"), QStringLiteral("command1")))
    , Label3(named("Label3", new QLabel(SearchGoesOn, Frame1)))
    , web(named("web", browser::createBrowserView(this)))
    , tb(named("tb", new QPlainTextEdit(this)))
    , tb2(named("tb2", new QPlainTextEdit(this)))
    , page_(*web, this)
    , retryPause_(this)
{
    setObjectName(QStringLiteral("frmcheap"));
    setWindowTitle(QStringLiteral("Cheap Item Search"));
    setWindowState(Qt::WindowMaximized);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Label1->setGeometry(desktop::twipsToPixelRect(120, 330, 450, 255));
    Text1->setGeometry(desktop::twipsToPixelRect(600, 285, 2400, 315));
    Label2->setGeometry(desktop::twipsToPixelRect(3120, 330, 840, 255));
    Text2->setGeometry(desktop::twipsToPixelRect(3960, 285, 1200, 315));
    command1->move(desktop::twipsToPixels(5280),
                   desktop::twipsToPixels(315)); // sized by its definition
    Label3->setGeometry(desktop::twipsToPixelRect(7200, 330, 6000, 255));
    tb->hide();
    tb2->hide();
    placeControls();

    setStoppedOnClose(web);
    connect(command1, &xpbutton::XpBs::Click, this, &frmcheap::command1_Click);
    connect(web, &browser::BrowserView::DocumentComplete, this, &frmcheap::web_DocumentComplete);
    connect(&retryPause_, &RetryPause::over, this, [this] {
        if (isRunning())
            loadSearchForm();
    });
}

frmcheap::~frmcheap() { endRecordedSearch(false); }

void frmcheap::closeEvent(QCloseEvent* event)
{
    endRecordedSearch(false);
    ToolWindow::closeEvent(event);
}

void frmcheap::endRecordedSearch(bool found)
{
    if (const std::optional<qint64> search = std::exchange(recordedSearch_, std::nullopt))
        history::runHistory().endCheapSearch(*search, found);
}

void frmcheap::command1_Click()
{
    // Each Start is a search of its own, for what the boxes say now.
    endRecordedSearch(false);
    recordedSearch_ = history::runHistory().beginCheapSearch(Text1->text(), Text2->text());
    found_ = false;
    // Pressed while the site asked to be left alone: the search starts when the wait is over,
    // as Label3 tells.
    if (!retryPause_.isSiteWait())
        loadSearchForm();
}

void frmcheap::loadSearchForm()
{
    retryPause_.stop();
    web->Navigate(game::gamePageAddress(ShopWizardPage));
}

void frmcheap::web_DocumentComplete()
{
    if (!isRunning())
        return;
    if (!game::isGamePageLoaded(web->loadOutcome())) {
        // Of a refusal only the logged-out notice is read; without it, the search goes on
        // after the pause.
        if (CheckLoggedOut())
            return;
        retryPause_.start(FailedLoad::of(*web));
        Label3->setText(retryPause_.statusText());
        return;
    }
    retryPause_.reset();
    Label3->setText(SearchGoesOn);
    if (game::isGamePage(web->LocationURL(), ShopWizardPage))
        FillSearchForm();
    if (game::isGamePage(web->LocationURL(), WizardResultPage))
        CheckSearchResult();
    CheckLoggedOut();
}

void frmcheap::FillSearchForm()
{
    page_.SetFieldValue(QStringLiteral("shopwizard"), Text1->text());
    page_.SetFieldValue(QStringLiteral("max_price"), Text2->text());
    page_.ClickSubmit(QStringLiteral("search shops"));
    if (recordedSearch_)
        history::runHistory().recordSearch(*recordedSearch_);
}

void frmcheap::CheckSearchResult()
{
    // Found: the result page stays in the view and nothing more is loaded.
    if (game::containsExact(page_.CapturePageText(tb), QStringLiteral("Shop Owner"))) {
        // A result page with frames reports each of them: it is told once.
        if (std::exchange(found_, true))
            return;
        endRecordedSearch(true);
        // The player may have left it searching out of view.
        desktop::notifyDesktop(desktop::NotificationTopic::CheapSearch,
                               QStringLiteral("Cheap Search found %1").arg(Text1->text()),
                               QStringLiteral("Max Price: %1").arg(Text2->text()));
        return;
    }
    loadSearchForm();
}

bool frmcheap::CheckLoggedOut()
{
    if (!game::containsExact(page_.CapturePageText(tb2), NotLoggedInNotice))
        return false;
    // The search does not resume by itself: after the login the player presses Start again.
    if (!account::session().AccountUser.isEmpty())
        account::programWindows().frmlog2().login();
    else
        account::programWindows().frmlogin().show();
    return true;
}

void frmcheap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized())
        placeControls();
}

void frmcheap::placeControls()
{
    const int frameHeight = desktop::twipsToPixels(FrameHeight);
    Frame1->setGeometry(0, 0, width(), frameHeight);
    web->setGeometry(0, frameHeight, width(), std::max(0, height() - frameHeight));
}

} // namespace tools
