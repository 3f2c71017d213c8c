#pragma once

#include <QList>

namespace platform {
class BrowserView;
struct DomElement;
} // namespace platform

namespace tools {

// A link that takes an item from the donation tree: tag name exactly "A", and an address that
// holds "takedonation_new.phtml" in any letter case.
bool isTakeLink(const platform::DomElement& element);

// Positions of the take links in the page's all-elements list, in document order. The root
// element (position 0) is never looked at; a position that yields no element is passed over,
// and a page whose elements cannot be counted has none.
QList<int> findTakeLinks(const platform::BrowserView& view);

} // namespace tools
