#include "tools/TakeLinks.h"

#include "browser/BrowserView.h"
#include "game/PageDriver.h"

namespace tools {

bool isTakeLink(const browser::DomElement& element)
{
    return element.tagName == QLatin1String("A")
           && game::containsIgnoringCase(element.href, QStringLiteral("takedonation_new.phtml"));
}

QList<int> findTakeLinks(const browser::BrowserView& view)
{
    QList<int> positions;
    int count = 0;
    if (!view.elementCount(&count).ok())
        return positions;
    for (int position = 1; position <= count; ++position) {
        if (const auto element = view.Item(position); element && isTakeLink(*element))
            positions.append(position);
    }
    return positions;
}

} // namespace tools
