#include "XpCaptionText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace xpbutton {

namespace {

// Text is laid out at the screen's resolution, as the button shows it.
const QImage& screenLike()
{
    static const QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    return image;
}

int averageCharWidth(const QFont& font)
{
    return QFontMetrics(font, &screenLike()).averageCharWidth();
}

// The caption's characters as they show: "&" underlines the character after it and "&&" is
// one "&"; a line feed breaks the line and a carriage return shows as a space.
struct ShownText {
    QString text;
    QList<QTextLayout::FormatRange> underlines;
};

ShownText shownText(const QString& caption)
{
    ShownText shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption[i];
        if (c == QLatin1Char('&')) {
            if (++i == caption.size())
                break;
            c = caption[i];
            if (c != QLatin1Char('&')) {
                QTextLayout::FormatRange underline;
                underline.start = int(shown.text.size());
                underline.length = 1;
                underline.format.setFontUnderline(true);
                shown.underlines << underline;
            }
        }
        if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        shown.text += c;
    }
    return shown;
}

// A caption broken into centred lines within a width, the way Qt sets its own formatted text,
// except for tabs: they stop every average character width from the start of their line. (Qt's
// formatted text turns the tabs of centred text into spaces.)
class CaptionLines {
public:
    // Lines are made until the text ends or, when drawing, until they fill `height`.
    CaptionLines(const QFont& font, const QString& caption, QSizeF room)
        : room_(room)
    {
        const ShownText shown = shownText(caption);
        const QFontMetricsF metrics(font, &screenLike());
        if (shown.text.isEmpty()) {
            height_ = metrics.height();
            return;
        }
        layout_.emplace(shown.text, font, &screenLike());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(Qt::LeftToRight);
        option.setTabStopDistance(averageCharWidth(font));
        layout_->setTextOption(option);
        layout_->setFormats(shown.underlines);
        layout_->setCacheEnabled(true);
        layout_->beginLayout();
        const qreal leading = metrics.leading();
        height_ = -leading;
        for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
            line.setLineWidth(std::max<qreal>(0, room.width()));
            // Lines stand on whole pixels.
            height_ = std::ceil(height_ + leading);
            line.setPosition(QPointF(0, height_));
            height_ += line.ascent() + line.descent();
            width_ = std::max(width_, line.naturalTextWidth());
            if (height_ >= room.height())
                break;
        }
        layout_->endLayout();
    }

    // The text block centred in a room whose top-left is `at`.
    QRectF block(QPointF at) const
    {
        return {at.x() + (room_.width() - width_) / 2, at.y(), width_, height_};
    }

    // Each line centred on its own; text beyond the room is cut off when the block overflows it.
    void draw(QPainter& painter, QPointF at) const
    {
        if (!layout_)
            return;
        const QRectF room(at, room_);
        painter.save();
        if (!room.contains(block(at)))
            painter.setClipRect(room, Qt::IntersectClip);
        for (int i = 0; i < layout_->lineCount(); ++i) {
            const QTextLine line = layout_->lineAt(i);
            line.draw(&painter,
                      QPointF(at.x() + (room_.width() - line.horizontalAdvance()) / 2, at.y()));
        }
        painter.restore();
    }

private:
    std::optional<QTextLayout> layout_;
    QSizeF room_;
    qreal width_ = 0;
    qreal height_ = 0;
};

} // namespace

QSize XpCaptionText::measure(const QFont& font, const QString& caption, int width)
{
    if (measured_.width == width && measured_.caption == caption && measured_.font == font)
        return measured_.size;
    const int margin = averageCharWidth(font);
    const int wrapWidth = std::max(width - 2 * margin, 1);
    const QSizeF room(wrapWidth, std::numeric_limits<qreal>::infinity());
    const QRect text = CaptionLines(font, caption, room).block(QPointF(0, 0)).toAlignedRect();
    measured_ = {font, caption, width, QSize(text.width() + 2 * margin, text.height())};
    return measured_.size;
}

const XpCaptionText::Layer& XpCaptionText::layer(const QFont& font, const QString& caption,
                                                 QRect block, QSize targetSize, QRgb colour)
{
    for (const Layer& kept : layers_) {
        if (kept.colour == colour && kept.block == block && kept.targetSize == targetSize
            && kept.caption == caption && kept.font == font)
            return kept;
    }
    Layer& fresh = layers_[nextLayer_];
    nextLayer_ = (nextLayer_ + 1) % layers_.size();
    // Only the part on the target is set, however long the caption.
    const QRect visible = block & QRect(QPoint(0, 0), targetSize);
    fresh = {font,       caption, block,
             targetSize, colour,  QImage(visible.size(), QImage::Format_ARGB32_Premultiplied)};
    fresh.image.fill(Qt::transparent);
    QPainter painter(&fresh.image);
    painter.translate(-visible.topLeft());
    painter.setFont(font);
    painter.setPen(QColor(colour));
    const int margin = averageCharWidth(font);
    const QSizeF room(std::max(block.width() - 2 * margin, 1), block.height());
    CaptionLines(painter.font(), caption, room)
        .draw(painter, QPointF(block.left() + margin, block.top()));
    return fresh;
}

void XpCaptionText::draw(QImage& target, const QFont& font, const QString& caption, QPoint at,
                         QSize size, QRgb colour)
{
    const QRect block(at, size);
    if (!block.intersects(target.rect()))
        return;
    QPainter(&target).drawImage((block & target.rect()).topLeft(),
                                layer(font, caption, block, target.size(), colour).image);
}

} // namespace xpbutton
