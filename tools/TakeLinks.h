#pragma once

#include <QList>

namespace browser {
class BrowserView;
struct DomElement;
} // namespace browser

namespace tools {

// A link that takes an item from the donation tree: tag name exactly "A", and an address that
// holds "takedonation_new.phtml" in any letter case.
bool isTakeLink(const browser::DomElement& element);

// Positions of the take links in the page's all-elements list, in document order. The root
// element (position 0) is never looked at; a position that yields no element is passed over,
// and a page whose elements cannot be counted has none.
QList<int> findTakeLinks(const browser::BrowserView& view);

} // namespace tools
