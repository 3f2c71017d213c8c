// The grabber counts the take links in a page's element list, and the bank chore looks for the
// button its interest names; here both read a hostile page loaded into the scripted view.
// Input: a page's markup.
#include "FuzzApplication.h"
#include "FuzzInput.h"

#include "browser/BrowserView.h"
#include "daily/PageReadings.h"
#include "game/PageDriver.h"
#include "platform/Wait.h"
#include "tests/support/ScriptedBrowserView.h"
#include "tools/TakeLinks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testsupport::startWidgetApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = testsupport::text(data, size);
    const QString address = QStringLiteral("http://game.test/page.phtml");

    testsupport::ScriptedBrowserView view;
    view.setPage(address, page);
    game::PageDriver driver(view, &view);
    QObject::connect(&view, &browser::BrowserView::DocumentComplete,
                     [&](bool, const QString& loaded) { driver.recordLoad(loaded); });
    view.Navigate(address);
    testsupport::require(platform::waitUntil(&view, [&] { return !driver.LoadedUrl.isEmpty(); }),
                         "the page loads");

    int count = 0;
    testsupport::require(view.elementCount(&count).ok(), "the scripted view counts its elements");
    int previous = 0;
    for (const int position : tools::findTakeLinks(view)) {
        testsupport::require(position > previous && position < count,
                             "take links stand in document order");
        const auto element = view.Item(position);
        testsupport::require(element && tools::isTakeLink(*element),
                             "each position holds a take link");
        previous = position;
    }

    driver.PageHasSubmit(daily::bankInterestLabel(daily::cutBankInterest(view.documentMarkup())));
    return 0;
}
