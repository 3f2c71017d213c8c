#include "browser/ScriptReport.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QVariantList>

namespace browser {

ScriptReport::ScriptReport(const QString& kind)
    : token_(QStringLiteral("pawtend-%1-").arg(kind))
{
    for (int part = 0; part < 4; ++part)
        token_ += QString::number(QRandomGenerator::system()->generate(), 16);
}

QString ScriptReport::tokenLiteral() const
{
    return QString::fromUtf8(
               QJsonDocument::fromVariant(QVariantList{token_}).toJson(QJsonDocument::Compact))
        .sliced(1)
        .chopped(1);
}

bool ScriptReport::isReport(const QString& message, QString* rest) const
{
    if (message != token_ && !message.startsWith(token_ + QLatin1Char(' ')))
        return false;
    *rest = message.mid(token_.size() + 1).trimmed();
    return true;
}

} // namespace browser
