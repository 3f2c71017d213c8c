#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>

namespace xpbutton {

// Measures and sets a button's caption: centred, word-wrapped at spaces, "&" marking the access
// key, with one average character width of margin either side. Laying text out is the costliest
// part of a repaint and a caption rarely changes between repaints, so the last measurement and
// the last set texts (one per colour; a disabled caption has two) are kept and reused.
class XpCaptionText {
public:
    // The text block's size when wrapped within `width`, margins included.
    QSize measure(const QFont& font, const QString& caption, int width);
    // Sets the caption in `colour` into the block of `size` whose top-left is `at` on `target`.
    void draw(QImage& target, const QFont& font, const QString& caption, QPoint at, QSize size,
              QRgb colour);

private:
    struct Measured {
        QFont font;
        QString caption;
        int width = -1;
        QSize size;
    };
    // The part of a set caption that falls on the target.
    struct Layer {
        QFont font;
        QString caption;
        QRect block;
        QSize targetSize;
        QRgb colour = 0;
        QImage image;
    };

    const Layer& layer(const QFont& font, const QString& caption, QRect block, QSize targetSize,
                       QRgb colour);

    Measured measured_;
    std::array<Layer, 2> layers_;
    std::size_t nextLayer_ = 0;
};

} // namespace xpbutton
