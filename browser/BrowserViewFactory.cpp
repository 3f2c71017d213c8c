#include "browser/BrowserViewFactory.h"

namespace browser {

namespace {
BrowserViewFactory& installedFactory()
{
    static BrowserViewFactory factory;
    return factory;
}
} // namespace

void setBrowserViewFactory(BrowserViewFactory factory) { installedFactory() = std::move(factory); }

BrowserView* createBrowserView(QWidget* parent, Pictures pictures)
{
    const auto& factory = installedFactory();
    if (!factory)
        qFatal("A window asked for a browser view before any factory was installed");
    BrowserView* view = factory(parent);
    view->setPictures(pictures);
    return view;
}

} // namespace browser
