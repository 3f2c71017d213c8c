#include "game/GreetedName.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace game {

std::optional<QString> greetedName(const QString& markup)
{
    static const QRegularExpression greeting(QStringLiteral(R"(Hi <b(?:\s[^>]*)?>(.*?)</b\s*>)"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = greeting.match(markup);
    if (!match.hasMatch())
        return std::nullopt;
    // The name as the page shows it: entities decoded, any markup inside the bold text dropped.
    const QString name = QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace game
