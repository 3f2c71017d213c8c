#include "XpCaptionText.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace xpbutton {

namespace {

constexpr int Flags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignTop;

// Text is laid out at the screen's resolution, as the button shows it.
QFontMetrics metricsOf(const QFont& font)
{
    static const QImage screenLike(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetrics(font, &screenLike);
}

} // namespace

QSize XpCaptionText::measure(const QFont& font, const QString& caption, int width)
{
    if (measured_.width == width && measured_.caption == caption && measured_.font == font)
        return measured_.size;
    const QFontMetrics metrics = metricsOf(font);
    const int margin = metrics.averageCharWidth();
    const int wrapWidth = std::max(width - 2 * margin, 1);
    const QRect text = metrics.boundingRect(QRect(0, 0, wrapWidth, std::numeric_limits<int>::max() / 2), Flags, caption);
    measured_ = {font, caption, width, QSize(text.width() + 2 * margin, text.height())};
    return measured_.size;
}

const XpCaptionText::Layer& XpCaptionText::layer(const QFont& font, const QString& caption, QRect block,
                                                 QSize targetSize, QRgb colour)
{
    for (const Layer& kept : layers_) {
        if (kept.colour == colour && kept.block == block && kept.targetSize == targetSize && kept.caption == caption
            && kept.font == font)
            return kept;
    }
    Layer& fresh = layers_[nextLayer_];
    nextLayer_ = (nextLayer_ + 1) % layers_.size();
    // Only the part on the target is set, however long the caption.
    const QRect visible = block & QRect(QPoint(0, 0), targetSize);
    fresh = {font, caption, block, targetSize, colour, QImage(visible.size(), QImage::Format_ARGB32_Premultiplied)};
    fresh.image.fill(Qt::transparent);
    QPainter painter(&fresh.image);
    painter.translate(-visible.topLeft());
    painter.setFont(font);
    painter.setPen(QColor(colour));
    const int margin = metricsOf(font).averageCharWidth();
    painter.drawText(QRect(block.left() + margin, block.top(), std::max(block.width() - 2 * margin, 1), block.height()),
                     Flags, caption);
    return fresh;
}

void XpCaptionText::draw(QImage& target, const QFont& font, const QString& caption, QPoint at, QSize size,
                         QRgb colour)
{
    const QRect block(at, size);
    if (!block.intersects(target.rect()))
        return;
    QPainter(&target).drawImage((block & target.rect()).topLeft(), layer(font, caption, block, target.size(), colour).image);
}

} // namespace xpbutton
