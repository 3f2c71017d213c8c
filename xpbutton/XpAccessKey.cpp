#include "XpAccessKey.h"

namespace xpbutton {

QString AccessKeyOf(const QString& caption)
{
    const QChar amp = QLatin1Char('&');
    if (caption.size() < 2)
        return {};
    const qsizetype first = caption.indexOf(amp);
    if (first < 0 || first == caption.size() - 1)
        return {};
    qsizetype marked = first + 1;
    if (caption[marked] == amp) {
        const qsizetype next = caption.indexOf(amp, first + 2);
        if (next < 0 || next + 1 >= caption.size() || caption[next + 1] == amp)
            return {};
        marked = next + 1;
    }
    return caption[marked].toLower();
}

} // namespace xpbutton
