#pragma once

#include "XpPropertyBag.h"

#include <QMap>
#include <QString>

class QWidget;

namespace xpbutton {

class XpBs;

// The button definitions one window keeps: for each button by name, its keyed values, and where
// the window places it ("Left", "Top", "Width", "Height", in twips). On disk a definition is a
// text file, resources/buttons/<window>.xpbs:
//
//   [Pawtend.XpBs XpBs1]
//   Caption = "Check &Account"
//   BackColor = &H0000FFFF
//
// Values are plain text to the end of the line, or quoted with \" \\ \n \r \t escapes; lines
// starting with '#' are comments. Pictures are PNG (bitmaps), ICO (icons) or SVG (drawings)
// files beside the definition, named by file. Whatever cannot be read is left out, so its key
// takes its default.
class ButtonDefinitions {
public:
    static inline const QString ClassName = QStringLiteral("Pawtend.XpBs");

    // Reads a definition file; a missing or unreadable file gives no buttons.
    static ButtonDefinitions read(const QString& path);
    // Writes the definitions, with their pictures as files beside `path`. A picture that cannot
    // be written (or would not be read back) keeps the value `path` had for it, if any, and the
    // result is false, as when the file itself cannot be written.
    bool write(const QString& path) const;

    QStringList names() const { return order_; }
    // The button's values; an empty bag for a button the window does not define.
    XpPropertyBag button(const QString& name) const;
    void setButton(const QString& name, const XpPropertyBag& values);

private:
    QMap<QString, XpPropertyBag> buttons_;
    QStringList order_;
};

// Builds the button `name` of `window` on `host` from the window's definition file (found as
// ".\resources\buttons\<window>.xpbs"), placed where the definition says. A button the file does
// not define, or a missing file, gives a button with every default. For example:
//
//   XpBs1 = loadButton(this, "frmdaily", "XpBs1");
//   connect(XpBs1, &xpbutton::XpBs::Click, this, &frmdaily::XpBs1_Click);
XpBs* loadButton(QWidget* host, const QString& window, const QString& name);

} // namespace xpbutton
