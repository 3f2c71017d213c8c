#include "BrowserViewFactory.h"

#include "ScriptedBrowserView.h"

namespace platform {

namespace {
BrowserViewFactory& installedFactory()
{
    static BrowserViewFactory factory;
    return factory;
}
} // namespace

void setBrowserViewFactory(BrowserViewFactory factory) { installedFactory() = std::move(factory); }

BrowserView* createBrowserView(QWidget* parent)
{
    if (const auto& factory = installedFactory())
        return factory(parent);
    // Without an engine there is nothing to load pages with: an empty scripted view keeps the
    // window working, every load ending on an empty document.
    return new ScriptedBrowserView(parent);
}

} // namespace platform
