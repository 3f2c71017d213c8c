#pragma once

#include <QFont>

namespace shell {

// The lettering of the program's own windows: Arial at a point size, bold or regular.
inline QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace shell
