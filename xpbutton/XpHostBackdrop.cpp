#include "XpHostBackdrop.h"

#include <QWidget>
#include <algorithm>

namespace xpbutton {

namespace {

bool isAll(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(),
                         [colour](QRgb pixel) { return pixel == colour; }))
            return false;
    }
    return true;
}

} // namespace

QImage hostBackdrop(const QWidget& button)
{
    QWidget* host = button.parentWidget();
    if (!host)
        return {};
    // The host draws its own background only (no children, so neither this button nor its
    // siblings): the palette brush, a style sheet's background and whatever it paints itself.
    const QBrush window = host->palette().brush(host->backgroundRole());
    const QRgb plain = window.color().rgb();
    QImage backdrop(button.size(), QImage::Format_RGB32);
    backdrop.fill(plain);
    host->render(&backdrop, QPoint(), QRegion(button.geometry()), QWidget::DrawWindowBackground);
    if (window.style() != Qt::TexturePattern && isAll(backdrop, plain))
        return {};
    return backdrop;
}

} // namespace xpbutton
