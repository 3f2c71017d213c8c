#pragma once

#include <QByteArray>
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
    // A blank drawing of `size` pixels.
    static XpPicture drawing(QSize size);
    // ".ico" and ".cur" files load as icons, ".svg" files as drawings (which need a width and
    // height in pixels), other image files as bitmaps; a file that cannot be read, or a picture
    // larger than any button could show, gives no picture.
    static XpPicture fromFile(const QString& path);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::None; }
    // The picture's own size in pixels.
    QSize size() const { return size_; }
    // The pixels of a bitmap or icon (none for a drawing).
    const QImage& image() const { return image_; }
    // The document of a drawing, as it was read.
    const QByteArray& document() const { return document_; }

    // How a file of this picture is named: "png", "ico" or "svg".
    QString fileSuffix() const;
    // Writes the picture as fromFile reads it back, replacing `path` only once it is complete.
    // False when it cannot be written, or would not be read back (no picture, or too large).
    bool save(const QString& path) const;

    bool operator==(const XpPicture& other) const;

private:
    XpPicture(Kind kind, QImage image, QSize size, QByteArray document = {});

    Kind kind_ = Kind::None;
    QImage image_;
    QSize size_;
    QByteArray document_;
};

} // namespace xpbutton
