#pragma once

#include "BrowserView.h"

#include <functional>

namespace platform {

// Which browser view the windows get: the program installs the real engine's at start-up,
// unit tests a scripted one.
using BrowserViewFactory = std::function<BrowserView*(QWidget* parent)>;

void setBrowserViewFactory(BrowserViewFactory factory);
// A new view, a child of parent.
BrowserView* createBrowserView(QWidget* parent);

} // namespace platform
