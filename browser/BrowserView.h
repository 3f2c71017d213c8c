#pragma once

#include "browser/LoadOutcome.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace browser {

// What the automation needs to know of one element of the loaded page.
struct DomElement {
    QString tagName; // upper case for HTML elements ("INPUT", "A")
    QString type;    // the type attribute as written
    QString name;    // the name attribute as written
    QString value;   // the current value
    QString href;    // the link address, absolute
};

// Outcome of an action on the page; code 0 means it worked.
struct ViewStatus {
    int code = 0;
    QString description;
    bool ok() const { return code == 0; }
};

// Whether a view loads its pages' pictures.
enum class Pictures {
    Load, // the player looks at the view
    Skip, // the view works unseen and reads only markup
};

// The longest wait a site's Retry-After can impose: one hour.
constexpr int MaxRetryAfterSeconds = 3600;

// An embedded browser view as the automation windows use it: one page at a time, a page-load
// event for every load, and the loaded document read as markup and as its list of elements.
// Element indexes count from 0 in document order (0 is the root element) and refer to the page
// as it was last read: when its load was reported, or once parsed (DocumentParsed). When a load
// counts as ended, and as what, is told once, in browser/LoadTracker.h.
class BrowserView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Starts loading the address and returns at once; DocumentComplete reports the end.
    virtual void Navigate(const QString& address) = 0;
    // Stops the load in progress.
    virtual void Stop() = 0;
    // Full address of the top-level document now shown.
    virtual QString LocationURL() const = 0;
    // How the load of the top-level document now shown ended; set before its DocumentComplete.
    virtual LoadOutcome loadOutcome() const = 0;
    // How long the site asked to be left alone with the answer now shown (its Retry-After), in
    // seconds and at most MaxRetryAfterSeconds; none when it did not say, or said it in a way
    // the view cannot read. Set before DocumentComplete, as loadOutcome is.
    virtual std::optional<int> retryAfterSeconds() const = 0;

    // The markup inside the document's root element; empty when no HTML document is loaded.
    virtual QString documentMarkup() const = 0;
    // Number of elements of the document, root element included.
    virtual ViewStatus elementCount(int* count) const = 0;
    // The element at index; none outside 0..count-1.
    virtual std::optional<DomElement> Item(int index) const = 0;
    // Writes an element's value (as a user typing it would, without events).
    virtual ViewStatus setValue(int index, const QString& value) = 0;
    // Acts as a user's click: a submit button submits its form, a link is followed.
    virtual ViewStatus Click(int index) = 0;

    // The same two actions for a form whose fields may go only to origins (scheme, host and
    // port, as "https://www.example.com"): the element must belong to a form of the top-level
    // document, that document must be on one of the origins and the form (or the pressed
    // button's own formaction and formmethod) must post to one of them. This is checked in the
    // page when the action runs, out of reach of the page's scripts, so a form changed after the
    // page was read gets nothing, and again where the engine asks to send the form, after the
    // page's own handlers have run: a form they sent elsewhere, or turned into a GET, is not
    // sent. Otherwise nothing is written or pressed, nor any later guarded action in that
    // document, and the press ends as FormElsewhere through DocumentComplete.
    virtual ViewStatus setValueInFormTo(int index, const QString& value,
                                        const QStringList& origins) = 0;
    virtual ViewStatus clickInFormTo(int index, const QStringList& origins) = 0;

    // The hosts that requests of the page now shown (or loading) were kept from, in the order
    // first met; empty before any.
    virtual QStringList blockedHosts() const = 0;

    // Whether the view asks for its pages' pictures and icons. A view nobody sees skips them:
    // its loads then end without waiting for the picture host, which is asked for nothing. The
    // markup reads the same either way (a picture's src and alt stay as served) and a picture
    // button still presses. Takes effect from the next load.
    void setPictures(Pictures pictures)
    {
        pictures_ = pictures;
        applyPictures(pictures);
    }
    Pictures pictures() const { return pictures_; }

signals:
    // A load ended, successfully or not (loadOutcome tells which): once for each load, as soon as
    // how it ends is known, which may be before its pictures have come; a load or click that
    // brings no page within the page time limit ends here as TimedOut. topLevel is false for a
    // frame's own document; address is that of the document that finished.
    void DocumentComplete(bool topLevel, const QString& address);
    // The top-level document of the load under way has been parsed, and the readers now answer
    // from it as it was then, while how the load ends is not known yet: the answer may still
    // turn out to be a refusal, and loadOutcome still tells of the page before. So a flow acts
    // on a parsed page only on what no refusal carries (the game's own links and buttons, say);
    // for anything else it waits for DocumentComplete, which follows unless a click leaves the
    // page first. Not every load raises one (see browser/LoadTracker.h).
    void DocumentParsed(const QString& address);

protected:
    // Makes the engine load or skip pictures; a view without an engine has none to skip.
    virtual void applyPictures(Pictures) { }

private:
    Pictures pictures_ = Pictures::Load;
};

} // namespace browser
