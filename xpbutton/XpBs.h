#pragma once

#include "XpBsData.h"
#include "XpContent.h"
#include "XpSurface.h"
#include "platform/UiTimer.h"

#include <QWidget>

namespace xpbutton {

class XpPropertyBag;

// The program's own owner-drawn push button, used for every button of its windows. It draws
// itself in one of five looks (ButtonStyle), with an optional picture beside its caption, tracks
// hover, press and focus, can play a click sound and follow a link, and raises Click and the
// usual key and mouse events. Windows place instances from their button definitions
// (loadButton) and handle only Click.
//
// Every property assignment except to `version` emits propertyChanged with the property's name.
class XpBs : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(xpbutton::XpPicture MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int ButtonStyle READ ButtonStyle WRITE setButtonStyle)
    Q_PROPERTY(int PicturePosition READ PicturePosition WRITE setPicturePosition)
    Q_PROPERTY(xpbutton::XpPicture Picture READ Picture WRITE setPicture)
    Q_PROPERTY(int PictureWidth READ PictureWidth WRITE setPictureWidth)
    Q_PROPERTY(int PictureHeight READ PictureHeight WRITE setPictureHeight)
    Q_PROPERTY(int PictureSize READ PictureSize WRITE setPictureSize)
    Q_PROPERTY(xpbutton::XpPicture PictureHover READ PictureHover WRITE setPictureHover)
    Q_PROPERTY(quint32 XPColor_Pressed READ XPColor_Pressed WRITE setXPColor_Pressed)
    Q_PROPERTY(quint32 XPColor_Hover READ XPColor_Hover WRITE setXPColor_Hover)
    Q_PROPERTY(bool XPDefaultColors READ XPDefaultColors WRITE setXPDefaultColors)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QString SoundOver READ SoundOver WRITE setSoundOver)
    Q_PROPERTY(QString SoundClick READ SoundClick WRITE setSoundClick)
    Q_PROPERTY(QString version READ version WRITE setVersion)
    Q_PROPERTY(bool DefCurHand READ DefCurHand WRITE setDefCurHand)
    Q_PROPERTY(bool XPShowBorderAlways READ XPShowBorderAlways WRITE setXPShowBorderAlways)
    Q_PROPERTY(quint32 MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(bool TransparentBG READ TransparentBG WRITE setTransparentBG)
    Q_PROPERTY(short BEVEL READ BEVEL WRITE setBEVEL)
    Q_PROPERTY(short BEVELDEPTH READ BEVELDEPTH WRITE setBEVELDEPTH)

public:
    // A new instance on `host`, named `name` (its caption until one is set), with the host's font.
    explicit XpBs(QWidget* host = nullptr, const QString& name = QString());
    ~XpBs() override;

    bool Enabled() const;
    void setEnabled(bool enabled);
    QFont Font() const { return font(); }
    // Copies name, size, bold, italic, underline and strikethrough into the button's font.
    void setFont(const QFont& font);
    qulonglong hwnd() const;
    // 0 is the default arrow, 99 the picture in MouseIcon; other codes name the desktop's shapes.
    int MousePointer() const { return p_.MousePointer; }
    void setMousePointer(int code);
    XpPicture MouseIcon() const { return p_.MouseIcon; }
    void setMouseIcon(const XpPicture& icon);
    bool ShowFocusRect() const { return p_.ShowFocusRect; }
    void setShowFocusRect(bool show) { assign(p_.ShowFocusRect, show, "ShowFocusRect", Repaint); }
    // Followed after every Click: "mailto:" addresses by the desktop's mail program, web
    // addresses in its browser.
    QString URL() const { return p_.URL; }
    void setURL(const QString& url) { assign(p_.URL, url, "URL", NoRepaint); }
    QString Caption() const { return p_.Caption; }
    void setCaption(const QString& caption);
    int ButtonStyle() const { return p_.ButtonStyle; }
    // Style 3 turns TransparentBG off first; the outline is made anew.
    void setButtonStyle(int style);
    int PicturePosition() const { return p_.PicturePosition; }
    void setPicturePosition(int position)
    {
        assign(p_.PicturePosition, position, "PicturePosition", Repaint);
    }
    // The picture shown now: while the pointer is over the button that is PictureHover.
    XpPicture Picture() const { return p_.Picture; }
    void setPicture(const XpPicture& picture);
    int PictureWidth() const { return p_.PictureWidth; }
    void setPictureWidth(int width) { assign(p_.PictureWidth, width, "PictureWidth", Repaint); }
    int PictureHeight() const { return p_.PictureHeight; }
    void setPictureHeight(int height)
    {
        assign(p_.PictureHeight, height, "PictureHeight", Repaint);
    }
    int PictureSize() const { return p_.PictureSize; }
    void setPictureSize(int preset);
    XpPicture PictureHover() const { return p_.PictureHover; }
    void setPictureHover(const XpPicture& picture)
    {
        assign(p_.PictureHover, picture, "PictureHover", NoRepaint);
    }
    OleColor XPColor_Pressed() const { return p_.XPColor_Pressed; }
    void setXPColor_Pressed(OleColor colour)
    {
        assign(p_.XPColor_Pressed, colour, "XPColor_Pressed", NoRepaint);
    }
    OleColor XPColor_Hover() const { return p_.XPColor_Hover; }
    void setXPColor_Hover(OleColor colour)
    {
        assign(p_.XPColor_Hover, colour, "XPColor_Hover", NoRepaint);
    }
    bool XPDefaultColors() const { return p_.XPDefaultColors; }
    void setXPDefaultColors(bool useDefaults)
    {
        assign(p_.XPDefaultColors, useDefaults, "XPDefaultColors", NoRepaint);
    }
    OleColor BackColor() const { return p_.BackColor; }
    void setBackColor(OleColor colour);
    OleColor ForeColor() const { return p_.ForeColor; }
    void setForeColor(OleColor colour) { assign(p_.ForeColor, colour, "ForeColor", Repaint); }
    // Kept and saved; never played.
    QString SoundOver() const { return p_.SoundOver; }
    void setSoundOver(const QVariant& sound);
    QString SoundClick() const { return p_.SoundClick; }
    void setSoundClick(const QString& sound)
    {
        assign(p_.SoundClick, sound, "SoundClick", NoRepaint);
    }
    QString version() const;
    // Accepted and ignored: the version is the control's own.
    void setVersion(const QString&) { }
    bool DefCurHand() const { return p_.DefCurHand; }
    void setDefCurHand(bool hand) { assign(p_.DefCurHand, hand, "DefCurHand", NoRepaint); }
    bool XPShowBorderAlways() const { return p_.XPShowBorderAlways; }
    void setXPShowBorderAlways(bool always)
    {
        assign(p_.XPShowBorderAlways, always, "XPShowBorderAlways", NoRepaint);
    }
    OleColor MaskColor() const { return p_.MaskColor; }
    void setMaskColor(OleColor colour) { assign(p_.MaskColor, colour, "MaskColor", Repaint); }
    bool TransparentBG() const { return p_.TransparentBG; }
    void setTransparentBG(bool transparent)
    {
        assign(p_.TransparentBG, transparent, "TransparentBG", Repaint);
    }
    short BEVEL() const { return p_.BEVEL; }
    void setBEVEL(short rings) { assign(p_.BEVEL, rings, "BEVEL", Repaint); }
    short BEVELDEPTH() const { return p_.BEVELDEPTH; }
    void setBEVELDEPTH(short depth) { assign(p_.BEVELDEPTH, depth, "BEVELDEPTH", Repaint); }

    // The picture's own size, as the last picture assignment or loaded definition gave it.
    int OriginalPicSizeW() const { return p_.OriginalPicSizeW; }
    int OriginalPicSizeH() const { return p_.OriginalPicSizeH; }
    // The access key the caption marks, in lower case ("" for none); Alt with it clicks.
    QString AccessKeys() const { return accessKey_; }

    // Whether the host window treats this as its default button (drawn with a default frame).
    bool isDefault() const { return isDefault_; }
    void setDefault(bool isDefault);

    // Clicks as the access key does (also for assistive technology): without sound or pressed
    // look, and only while enabled.
    void pressAccessKey();

    // Repaints the whole button now.
    void Refresh();
    void GoToURL();

    // Persistence: loading takes defaults for absent keys, then recomputes the access key and
    // the outline and repaints. Saving writes only values that differ from their defaults.
    void ReadProperties(const XpPropertyBag& bag);
    void WriteProperties(XpPropertyBag& bag) const;

    // The finished image the button shows.
    const QImage& image() const { return surface_.image(); }

signals:
    void Click();
    void KeyDown(short KeyCode, short Shift);
    void KeyPress(short KeyAscii);
    void KeyUp(short KeyCode, short Shift);
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);
    void MouseIn(short Shift);
    void MouseOut(short Shift);
    // A property was assigned, so the window definition would be saved again.
    void propertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The last mouse-down, replayed by a double click and reported with MouseOut.
    struct MouseDownRecord {
        short button = 0;
        short shift = 0;
        float x = 0;
        float y = 0;
    };

    enum AfterAssignment { NoRepaint, Repaint };

    void notify(const char* property);
    // Stores a property's new value and tells the host; most properties show at once.
    template <class Value>
    void assign(Value& field, const Value& value, const char* property, AfterAssignment after)
    {
        field = value;
        notify(property);
        if (after == Repaint)
            Refresh();
    }
    void applyPointer();
    void updateAccessKey();
    void handleResize();
    QFont ambientFont() const;
    bool isInside(float x, float y) const;
    void mouseDown(short button, short shift, float x, float y);
    void mouseUp(short button, short shift, float x, float y);
    void overTimerTick();

    XpBsProperties p_;
    XpBsFlags flags_;
    MouseDownRecord lastMouseDown_;
    XpSurface surface_;
    XpContentLayout layout_;
    QString accessKey_;
    int shortcutId_ = 0;
    bool isDefault_ = false;
    bool refreshing_ = false;
    // Checks every 10 ms, while the pointer is over the button, whether it has left.
    platform::UiTimer OverTimer;
};

} // namespace xpbutton
