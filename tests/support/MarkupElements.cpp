#include "MarkupElements.h"

#include <QRegularExpression>

namespace testsupport {

namespace {

QString decodeEntities(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

browser::DomElement elementFromTag(const QString& name, const QString& attributes)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re(([^\s=/>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?)re"));
    browser::DomElement element;
    element.tagName = name.toUpper();
    for (auto it = attribute.globalMatch(attributes); it.hasNext();) {
        const auto match = it.next();
        const QString key = match.captured(1).toLower();
        QString value = match.captured(2);
        if (value.isNull())
            value = match.captured(3);
        if (value.isNull())
            value = match.captured(4);
        value = decodeEntities(value);
        if (key == QLatin1String("type"))
            element.type = value;
        else if (key == QLatin1String("name"))
            element.name = value;
        else if (key == QLatin1String("value"))
            element.value = value;
        else if (key == QLatin1String("href"))
            element.href = value;
    }
    return element;
}

} // namespace

QList<browser::DomElement> scanElements(const QString& markup)
{
    static const QRegularExpression startTag(
        QStringLiteral(R"re(<!--.*?-->|<([A-Za-z][A-Za-z0-9]*)([^>]*)>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<browser::DomElement> elements;
    for (auto it = startTag.globalMatch(markup); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(1).isEmpty())
            continue; // a comment
        elements.append(elementFromTag(match.captured(1), match.captured(2)));
    }
    if (elements.isEmpty() || elements.first().tagName != QLatin1String("HTML"))
        elements.prepend(browser::DomElement{QStringLiteral("HTML"), {}, {}, {}, {}});
    return elements;
}

QString innerMarkup(const QString& markup)
{
    static const QRegularExpression root(QStringLiteral(R"re(<html[^>]*>(.*)</html>)re"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const auto match = root.match(markup);
    return match.hasMatch() ? match.captured(1) : markup;
}

} // namespace testsupport
