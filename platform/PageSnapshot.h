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

    // The script that installs the page reader in the application's own script world. It is
    // meant to run in every document once it is parsed, so that the reader is ready by the
    // time the load has finished.
    static QString installScript();
    // The script that reads a snapshot with the installed reader. It runs in the same script
    // world, and leaves the element list behind there so that later actions address exactly
    // the elements the snapshot lists (see elementActionScript). Its result tells when the
    // document lacks the reader (see lacksReader).
    static QString readScript();
    // The script that installs the reader and reads a snapshot, for a document that lacks it.
    static QString installAndReadScript();
    // Whether readScript found no reader in the document, so that nothing was read.
    static bool lacksReader(const QVariant& result);
    // The snapshot described by readScript's result; empty when the page had no document.
    static PageSnapshot fromScriptResult(const QVariant& result);
};

// The script that acts on element index of the last snapshot taken in the current document:
// "click" or "setValue" (with value). Index and value reach the page as a JSON literal, never
// as script text. Does nothing when the document has changed since the snapshot.
QString elementActionScript(const QString& action, int index, const QString& value = {});

} // namespace platform
