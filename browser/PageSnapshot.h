#pragma once

#include "browser/BrowserView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace browser {

// What a view keeps of a loaded page: its markup and its element list, read together in one
// script run so that both describe the same moment of the document.
struct PageSnapshot {
    QString markup;
    QList<DomElement> elements;
    // Tells the document read from every other document, whatever their addresses.
    QString documentId;
    // The document's own address.
    QString address;
    // The HTTP status of the answer that brought the document, where the engine tells it to the
    // page (Qt 6.8's engine does, Qt 6.4's does not): then how the load ends is known as soon as
    // the document is parsed. None where the engine does not tell.
    std::optional<int> responseStatus;
    // Whether the document had finished loading (its load event had come) when it was read.
    bool loadEnded = false;

    // The script that installs the page reader in the application's own script world. It is
    // meant to run in every document once it is parsed; it then logs parsedReportLiteral (a
    // script string literal; none when empty) on the page's console.
    static QString installScript(const QString& parsedReportLiteral);
    // The script that reads a snapshot with the installed reader. It runs in the same script
    // world, and leaves the element list behind there under the number list, so that later
    // actions address exactly the elements the snapshot lists (see elementActionScript). Each
    // read of a document takes a number above the last. Its result tells when the document
    // lacks the reader (see lacksReader).
    static QString readScript(quint64 list);
    // The script that installs the reader and reads a snapshot, for a document that lacks it.
    static QString installAndReadScript(quint64 list);
    // Whether readScript found no reader in the document, so that nothing was read.
    static bool lacksReader(const QVariant& result);
    // The snapshot described by readScript's result; empty when the page had no document.
    static PageSnapshot fromScriptResult(const QVariant& result);
};

// The script that acts on element index of the snapshot read as list in the current document:
// "click" or "setValue" (with value). Index and value reach the page as a JSON literal, never
// as script text. Does nothing when the document has changed since the snapshot. With
// formOrigins, it acts only in a form of the top-level document that posts to one of them from
// a document on one of them, checked when it runs; otherwise it does nothing, and nothing
// guarded in that document afterwards, and its result says so (isWithheldAnswer).
QString elementActionScript(const QString& action, quint64 list, int index,
                            const QString& value = {},
                            const std::optional<QStringList>& formOrigins = std::nullopt);
// Whether an action script's result tells that a guarded action was withheld.
bool isWithheldAnswer(const QVariant& result);

} // namespace browser
