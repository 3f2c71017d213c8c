#include "game/GreetedName.h"

#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

namespace game {

namespace {

bool isOneOf(QStringView tag, const QStringList& names)
{
    return std::any_of(names.begin(), names.end(), [tag](const QString& name) {
        return tag.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Elements that run on within a line of text: a name they wrap or split stays one word.
// Every other element stands apart from the words around it (a line break, a cell, a picture).
bool joinsWords(QStringView tag)
{
    static const QStringList inlineTags = {
        QStringLiteral("a"),      QStringLiteral("abbr"), QStringLiteral("b"),
        QStringLiteral("bdi"),    QStringLiteral("bdo"),  QStringLiteral("big"),
        QStringLiteral("cite"),   QStringLiteral("code"), QStringLiteral("data"),
        QStringLiteral("del"),    QStringLiteral("dfn"),  QStringLiteral("em"),
        QStringLiteral("font"),   QStringLiteral("i"),    QStringLiteral("ins"),
        QStringLiteral("kbd"),    QStringLiteral("mark"), QStringLiteral("nobr"),
        QStringLiteral("q"),      QStringLiteral("s"),    QStringLiteral("samp"),
        QStringLiteral("small"),  QStringLiteral("span"), QStringLiteral("strike"),
        QStringLiteral("strong"), QStringLiteral("sub"),  QStringLiteral("sup"),
        QStringLiteral("time"),   QStringLiteral("tt"),   QStringLiteral("u"),
        QStringLiteral("var"),    QStringLiteral("wbr"),
    };
    return isOneOf(tag, inlineTags);
}

// Elements whose content is no text the page shows.
bool holdsNoText(QStringView tag)
{
    static const QStringList hidden = {QStringLiteral("script"),   QStringLiteral("style"),
                                       QStringLiteral("title"),    QStringLiteral("textarea"),
                                       QStringLiteral("noscript"), QStringLiteral("template")};
    return isOneOf(tag, hidden);
}

// The character an entity stands for; none for an entity the reader does not know, which then
// stays as written. The engine writes only these few in the markup it hands over.
std::optional<QString> decodedEntity(QStringView entity)
{
    if (entity.startsWith(u'#')) {
        const bool hex = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X');
        bool ok = false;
        const uint code = entity.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
            return std::nullopt;
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    static const QList<std::pair<QString, QChar>> named = {
        {QStringLiteral("amp"), u'&'},   {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},    {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''}, {QStringLiteral("nbsp"), QChar(0xA0)},
    };
    for (const auto& [name, character] : named) {
        if (entity == name)
            return QString(character);
    }
    return std::nullopt;
}

// Reads the text a page shows out of its markup in one pass: tags dropped (an element that
// stands apart from its words leaves a blank), comments and the content of scripts and the like
// skipped, the engine's entities decoded. A forgiving reader for finding words, not a parser:
// whatever it cannot make sense of stays as text.
class PageText {
public:
    explicit PageText(QStringView markup)
        : markup_(markup)
    {
        text_.reserve(markup.size());
        while (at_ < markup_.size()) {
            const QChar c = markup_[at_];
            if (c == u'<')
                readTag();
            else if (c == u'&')
                readEntity();
            else
                readCharacter(c);
        }
    }

    const QString& text() const { return text_; }

private:
    void readCharacter(QChar c)
    {
        text_.append(c);
        ++at_;
    }

    void readTag()
    {
        const QStringView rest = markup_.mid(at_);
        if (rest.startsWith(u"<!--")) {
            skipPast(u"-->");
            text_.append(u' ');
            return;
        }
        const bool closing = rest.size() > 1 && rest[1] == u'/';
        const qsizetype nameStart = at_ + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < markup_.size() && markup_[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const bool declaration =
            !closing && rest.size() > 1 && (rest[1] == u'!' || rest[1] == u'?');
        if (!declaration && (nameEnd == nameStart || !markup_[nameStart].isLetter())) {
            text_.append(u'<'); // a lone "<" in the text
            ++at_;
            return;
        }
        const QStringView tag = markup_.mid(nameStart, nameEnd - nameStart);
        at_ = nameEnd;
        skipTagRest();
        if (!closing && !declaration && holdsNoText(tag)) {
            skipPast(QStringLiteral("</") + tag.toString());
            skipTagRest();
        }
        if (declaration || !joinsWords(tag))
            text_.append(u' ');
    }

    // Past the ">" that ends the tag begun, leaving quoted attribute values whole.
    void skipTagRest()
    {
        QChar quote;
        for (; at_ < markup_.size(); ++at_) {
            const QChar c = markup_[at_];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                ++at_;
                return;
            }
        }
    }

    void skipPast(QStringView end)
    {
        const qsizetype found = markup_.indexOf(end, at_, Qt::CaseInsensitive);
        at_ = found < 0 ? markup_.size() : found + end.size();
    }

    void readEntity()
    {
        // Entities are short; an ampersand without its semicolon close by is text. Looking no
        // further keeps a page of ampersands from being searched to its end for each one.
        constexpr qsizetype LongestEntity = 10;
        const qsizetype length = markup_.mid(at_ + 1, LongestEntity).indexOf(u';');
        if (length > 0) {
            if (const auto decoded = decodedEntity(markup_.mid(at_ + 1, length))) {
                text_.append(*decoded);
                at_ += length + 2;
                return;
            }
        }
        text_.append(u'&');
        ++at_;
    }

    QStringView markup_;
    qsizetype at_ = 0;
    QString text_;
};

// Sentence marks that follow a name in a greeting ("Hi demo!", "Hi, demo.") and belong to none.
QString withoutSentenceMarks(QString word)
{
    static const QString marks = QStringLiteral("!?.,;:");
    while (!word.isEmpty() && marks.contains(word.back()))
        word.chop(1);
    return word;
}

} // namespace

std::optional<QString> greetedName(const QString& markup)
{
    // "Hi" as a word of its own, then blanks or a comma, then the name: the next word.
    static const QRegularExpression greeting(QStringLiteral(R"((?<![\w])hi(?:\s+|\s*,\s*)(\S+))"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
    const PageText page(markup);
    std::optional<QString> greeted;
    for (const QRegularExpressionMatch& match : greeting.globalMatch(page.text())) {
        const QString name = withoutSentenceMarks(match.captured(1));
        if (name.isEmpty())
            continue;
        if (!greeted)
            greeted = name;
        else if (!isSameAccount(*greeted, name))
            return std::nullopt;
    }
    return greeted;
}

bool isSameAccount(const QString& name, const QString& otherName)
{
    return name.compare(otherName, Qt::CaseInsensitive) == 0;
}

} // namespace game
