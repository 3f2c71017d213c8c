#pragma once

#include "browser/BrowserView.h"

#include <QList>

namespace testsupport {

// Reads the elements of a page's markup in document order, as a browser's all-elements list
// holds them: the root HTML element first (supplied when the markup has none), then every start
// tag. It is a forgiving scanner, not a full HTML parser: enough for pages written for tests.
QList<browser::DomElement> scanElements(const QString& markup);

// The markup inside the root element, as a browser's documentElement.innerHTML gives it.
QString innerMarkup(const QString& markup);

} // namespace testsupport
