#include "XpBs.h"

#include "XpAccessKey.h"
#include "XpBsAccessible.h"
#include "XpFace.h"
#include "XpHostBackdrop.h"
#include "XpPaintContext.h"
#include "XpPainter.h"
#include "desktop/Twips.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>

namespace xpbutton {

namespace {

const QString Version = QStringLiteral("030102-155");
constexpr int OverTimerInterval = 10;
// A button is never smaller than 150 twips either way.
constexpr double MinimumSizeTwips = 150;

// The desktop's pointer shapes by the codes a window definition stores.
Qt::CursorShape pointerShape(int code)
{
    switch (code) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

XpBs::XpBs(QWidget* host, const QString& name)
    : QWidget(host)
{
    registerAccessible<XpBs, XpBsAccessible>();
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    OverTimer.setInterval(OverTimerInterval);
    connect(&OverTimer, &platform::UiTimer::timeout, this, &XpBs::overTimerTick);
    // A new instance: the fields take their defaults without notices or repaints.
    p_.Caption = name;
    surface_.fill(p_.BackColor);
    QWidget::setFont(ambientFont());
}

XpBs::~XpBs() = default;

QFont XpBs::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void XpBs::notify(const char* property) { emit propertyChanged(QString::fromLatin1(property)); }

bool XpBs::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void XpBs::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    notify("Enabled");
    Refresh();
}

void XpBs::setFont(const QFont& source)
{
    QFont copy = font();
    copy.setFamily(source.family());
    if (source.pointSizeF() > 0)
        copy.setPointSizeF(source.pointSizeF());
    else
        copy.setPixelSize(source.pixelSize());
    copy.setBold(source.bold());
    copy.setItalic(source.italic());
    copy.setUnderline(source.underline());
    copy.setStrikeOut(source.strikeOut());
    // The font change event repaints.
    QWidget::setFont(copy);
    notify("Font");
}

qulonglong XpBs::hwnd() const { return qulonglong(effectiveWinId()); }

void XpBs::setMousePointer(int code)
{
    p_.MousePointer = qint16(code);
    applyPointer();
    notify("MousePointer");
}

void XpBs::setMouseIcon(const XpPicture& icon)
{
    p_.MouseIcon = icon;
    applyPointer();
    notify("MouseIcon");
}

void XpBs::applyPointer()
{
    constexpr int CustomPointer = 99;
    if (p_.MousePointer == CustomPointer && !p_.MouseIcon.isEmpty()
        && !p_.MouseIcon.image().isNull())
        setCursor(QCursor(QPixmap::fromImage(p_.MouseIcon.image())));
    else if (p_.MousePointer == 0 || p_.MousePointer == CustomPointer)
        unsetCursor();
    else
        setCursor(pointerShape(p_.MousePointer));
}

void XpBs::setCaption(const QString& caption)
{
    p_.Caption = caption;
    notify("Caption");
    updateAccessKey();
    Refresh();
}

void XpBs::updateAccessKey()
{
    accessKey_ = AccessKeyOf(p_.Caption);
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    shortcutId_ = accessKey_.isEmpty()
                      ? 0
                      : grabShortcut(QKeySequence::mnemonic(QLatin1Char('&') + accessKey_));
}

void XpBs::setButtonStyle(int style)
{
    if (style == XPTheme)
        setTransparentBG(false);
    p_.ButtonStyle = style;
    notify("ButtonStyle");
    handleResize();
}

void XpBs::setPicture(const XpPicture& picture)
{
    constexpr int NoPictureSize = 32;
    p_.Picture = picture;
    p_.NormalPicture = picture;
    p_.OriginalPicSizeW = picture.isEmpty() ? NoPictureSize : picture.size().width();
    p_.OriginalPicSizeH = picture.isEmpty() ? NoPictureSize : picture.size().height();
    notify("Picture");
    if (p_.PictureSize == NaturalSize && !picture.isEmpty()) {
        p_.PictureWidth = p_.OriginalPicSizeW;
        p_.PictureHeight = p_.OriginalPicSizeH;
    }
    Refresh();
}

void XpBs::setPictureSize(int preset)
{
    p_.PictureSize = preset;
    switch (preset) {
    case Small16: p_.PictureWidth = p_.PictureHeight = 16; break;
    case Large32: p_.PictureWidth = p_.PictureHeight = 32; break;
    case NaturalSize:
        p_.PictureWidth = p_.Picture.isEmpty() ? 32 : p_.OriginalPicSizeW;
        p_.PictureHeight = p_.Picture.isEmpty() ? 32 : p_.OriginalPicSizeH;
        break;
    default: break;
    }
    notify("PictureSize");
    Refresh();
}

void XpBs::setBackColor(OleColor colour)
{
    p_.BackColor = colour;
    surface_.fill(colour);
    notify("BackColor");
    Refresh();
}

void XpBs::setSoundOver(const QVariant& sound)
{
    p_.SoundOver = sound.toString();
    notify("SoundOver");
}

QString XpBs::version() const { return Version; }

void XpBs::setDefault(bool isDefault)
{
    isDefault_ = isDefault;
    Refresh();
}

void XpBs::Refresh()
{
    // Asking the host for its picture delivers the host's pending events, and a resize among them
    // asks for this repaint again: the pass under way already shows the latest state.
    if (refreshing_)
        return;
    const QScopedValueRollback guard(refreshing_, true);
    // Only the looks that can be transparent ask the host for its picture.
    const QImage backdrop =
        p_.TransparentBG && p_.ButtonStyle != XPTheme ? hostBackdrop(*this) : QImage();
    surface_.begin(size(), palette());
    const XpPaintContext context{p_, flags_, Enabled(), isDefault_, font(), backdrop};
    PaintButton(surface_, context, layout_);
    update();
}

void XpBs::handleResize()
{
    const int minimum = desktop::twipsToPixels(MinimumSizeTwips);
    if (width() < minimum || height() < minimum)
        resize(std::max(width(), minimum), std::max(height(), minimum));
    clearMask();
    if (p_.ButtonStyle == XPTheme)
        setMask(XPOutline(width(), height()));
    Refresh();
}

void XpBs::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, surface_.image()); }

void XpBs::resizeEvent(QResizeEvent*) { handleResize(); }

void XpBs::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange: Refresh(); break;
    default: break;
    }
    QWidget::changeEvent(event);
}

} // namespace xpbutton
