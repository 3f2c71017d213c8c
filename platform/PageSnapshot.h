#pragma once

#include "BrowserView.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

// What a view keeps of a loaded page: its markup and its element list, read together in one
// script run so that both describe the same moment of the document.
struct PageSnapshot {
    QString markup;
    QList<DomElement> elements;

    // The script that reads a snapshot. It runs in the application's own script world, and
    // leaves the element list behind there so that later actions address exactly the elements
    // the snapshot lists (see elementActionScript).
    static QString readScript();
    // The snapshot described by readScript's result; empty when the page had no document.
    static PageSnapshot fromScriptResult(const QVariant& result);
};

// The script that acts on element index of the last snapshot taken in the current document:
// "click" or "setValue" (with value). Index and value reach the page as a JSON literal, never
// as script text. Does nothing when the document has changed since the snapshot.
QString elementActionScript(const QString& action, int index, const QString& value = {});

} // namespace platform
