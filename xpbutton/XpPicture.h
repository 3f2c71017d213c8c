#pragma once

#include <QImage>

namespace xpbutton {

// A picture a button shows: a bitmap (drawn with a transparent key colour), an icon (drawn with
// its own transparency) or a drawing, which the button keeps but never draws.
class XpPicture {
public:
    enum class Kind { None, Bitmap, Icon, Drawing };

    XpPicture() = default;
    // Pixels with alpha are laid over black first, as a bitmap has no transparency of its own.
    static XpPicture bitmap(const QImage& image);
    static XpPicture icon(const QImage& image);
    static XpPicture drawing(QSize size);
    // ".ico" and ".cur" files load as icons, other image files as bitmaps; a file that cannot
    // be read, or a picture larger than any button could show, gives no picture.
    static XpPicture fromFile(const QString& path);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::None; }
    // The picture's own size in pixels.
    QSize size() const { return size_; }
    const QImage& image() const { return image_; }

    bool operator==(const XpPicture& other) const;

private:
    XpPicture(Kind kind, QImage image, QSize size);

    Kind kind_ = Kind::None;
    QImage image_;
    QSize size_;
};

} // namespace xpbutton
