#pragma once

#include "browser/BrowserView.h"

#include <functional>

namespace browser {

// Which browser view the windows get: the program installs the real engine's at start-up,
// unit tests a scripted one.
using BrowserViewFactory = std::function<BrowserView*(QWidget* parent)>;

void setBrowserViewFactory(BrowserViewFactory factory);
// A new view, a child of parent, loading its pages' pictures or not (see
// BrowserView::setPictures). The program and every test that opens a window install a factory
// first: without one there is nothing to load pages with, and the program ends.
BrowserView* createBrowserView(QWidget* parent, Pictures pictures = Pictures::Load);

// Makes every view the windows create from now on an engine view (WebEngineBrowserView), as
// the program's are.
void useWebEngineViews();

} // namespace browser
