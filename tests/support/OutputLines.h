#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// Whether a program's output is the expected lines, where each "#" stands for an amount of NP as
// the game groups it: the interest is whatever the bank pays on the balance of the day.
inline bool sameLines(const QString& out, const QString& expected)
{
    QStringList parts = expected.split(QLatin1Char('#'));
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    return QRegularExpression(QStringLiteral("\\A") + parts.join(QStringLiteral("[0-9,]+"))
                              + QStringLiteral("\\z"))
        .match(out)
        .hasMatch();
}

} // namespace testsupport
