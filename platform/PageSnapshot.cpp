#include "PageSnapshot.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

// Installs the page reader in the script world: pawtendTakeSnapshot() reads the page the way
// the automation's markers expect it: the markup inside the root element with HTML element
// names in upper case ("<B>", "</INPUT>" never written), attribute names as parsed with their
// values in double quotes, and text escaped as innerHTML does (script and style text as it
// is). Every element of the document is listed in document order with the fields of
// DomElement, and that list is kept in this script world for the actions.
//
// The first read in a document costs several times what later ones do: the script world has to
// build its view of every kind of element it meets. So, once the page's load event is through,
// the reader reads the page once and throws the result away, while the view is still being told
// that the load has finished; the view's own read then finds that work done. That early read
// keeps nothing, so the actions always address the list of the read the view asked for.
const char installReaderScript[] = R"JS(
(function () {
    'use strict';
    const XHTML = 'http://www.w3.org/1999/xhtml';
    // Elements that have no end tag.
    const VOID = new Set(['area', 'base', 'basefont', 'bgsound', 'br', 'col', 'embed', 'frame',
        'hr', 'img', 'input', 'keygen', 'link', 'meta', 'param', 'source', 'track', 'wbr']);
    // Elements whose text is written unescaped.
    const RAW_TEXT = new Set(['script', 'style', 'xmp', 'iframe', 'noembed', 'noframes',
        'plaintext', 'noscript']);
    // Elements whose current value is their value property rather than their attribute.
    const FORM_CONTROLS = new Set(['input', 'select', 'textarea', 'button']);
    // Elements whose href property is the resolved link address.
    const LINKS = new Set(['a', 'area', 'link']);

    const isHtml = (element) => element.namespaceURI === XHTML;
    const tagNameOf = (element) =>
        isHtml(element) ? element.localName.toUpperCase() : element.tagName;
    const escapeText = (text) => text.replace(/&/g, '&amp;').replace(/\u00a0/g, '&nbsp;')
        .replace(/</g, '&lt;').replace(/>/g, '&gt;');
    const escapeAttribute = (text) => text.replace(/&/g, '&amp;').replace(/\u00a0/g, '&nbsp;')
        .replace(/"/g, '&quot;');

    function writeChildren(parent, out) {
        const html = isHtml(parent);
        const children = html && parent.localName === 'template'
            ? parent.content.childNodes : parent.childNodes;
        const rawText = html && RAW_TEXT.has(parent.localName);
        for (const node of children)
            writeNode(node, rawText, out);
    }

    function writeNode(node, rawText, out) {
        switch (node.nodeType) {
        case Node.ELEMENT_NODE: {
            const name = tagNameOf(node);
            out.push('<', name);
            for (const attribute of node.attributes)
                out.push(' ', attribute.name, '="', escapeAttribute(attribute.value), '"');
            out.push('>');
            if (isHtml(node) && VOID.has(node.localName))
                return;
            writeChildren(node, out);
            out.push('</', name, '>');
            return;
        }
        case Node.TEXT_NODE:
            out.push(rawText ? node.data : escapeText(node.data));
            return;
        case Node.CDATA_SECTION_NODE:
            out.push('<![CDATA[', node.data, ']]>');
            return;
        case Node.COMMENT_NODE:
            out.push('<!--', node.data, '-->');
            return;
        case Node.PROCESSING_INSTRUCTION_NODE:
            out.push('<?', node.target, ' ', node.data, '>');
            return;
        }
    }

    function describe(element) {
        const html = isHtml(element);
        const value = html && FORM_CONTROLS.has(element.localName)
            ? element.value : element.getAttribute('value');
        const href = html && LINKS.has(element.localName) ? element.href : '';
        return [tagNameOf(element), element.getAttribute('type') ?? '',
            element.getAttribute('name') ?? '', value ?? '', href];
    }

    // The page as it is now, and the elements that its element list describes.
    function readPage() {
        const root = document.documentElement;
        const elements = Array.from(document.getElementsByTagName('*'));
        if (!root)
            return { elements, snapshot: null };
        const out = [];
        writeChildren(root, out);
        return { elements, snapshot: { markup: out.join(''), elements: elements.map(describe) } };
    }

    window.pawtendTakeSnapshot = function () {
        const { elements, snapshot } = readPage();
        window.pawtendSnapshotElements = elements;
        return snapshot;
    };
    // The early read, after the handlers of the load event (a page may still change itself
    // there) and only while the view has not read the page yet.
    const readEarly = () => setTimeout(() => {
        if (!window.pawtendSnapshotElements)
            readPage();
    });
    if (document.readyState === 'complete')
        readEarly();
    else
        window.addEventListener('load', readEarly, { once: true });
})();
)JS";

// Takes a snapshot with the installed reader; false where the document lacks it. Kept this
// short because the engine compiles the text anew for every call.
const char readSnapshotScript[] = R"JS(
typeof window.pawtendTakeSnapshot === 'function' ? window.pawtendTakeSnapshot() : false
)JS";

// Installs the reader and takes a snapshot.
const char installAndReadTemplate[] = R"JS(
(function () {
    'use strict';
%1
    return window.pawtendTakeSnapshot();
})()
)JS";

// Acts on one element of the last snapshot's list; the request object is a JSON literal.
const char elementActionTemplate[] = R"JS(
(function (request) {
    'use strict';
    const element = (window.pawtendSnapshotElements || [])[request.index];
    if (!element)
        return false;
    if (request.action === 'click')
        element.click();
    else if (request.action === 'setValue')
        element.value = request.value;
    return true;
})(%1)
)JS";

enum ElementField { TagName, Type, Name, Value, Href };

DomElement elementFromFields(const QVariantList& fields)
{
    DomElement element;
    element.tagName = fields.value(TagName).toString();
    element.type = fields.value(Type).toString();
    element.name = fields.value(Name).toString();
    element.value = fields.value(Value).toString();
    element.href = fields.value(Href).toString();
    return element;
}

} // namespace

QString PageSnapshot::installScript() { return QString::fromUtf8(installReaderScript); }

QString PageSnapshot::readScript() { return QString::fromUtf8(readSnapshotScript); }

QString PageSnapshot::installAndReadScript()
{
    return QString::fromUtf8(installAndReadTemplate).arg(installScript());
}

bool PageSnapshot::lacksReader(const QVariant& result)
{
    return result.typeId() == QMetaType::Bool;
}

PageSnapshot PageSnapshot::fromScriptResult(const QVariant& result)
{
    const QVariantMap fields = result.toMap();
    PageSnapshot snapshot;
    snapshot.markup = fields.value(QStringLiteral("markup")).toString();
    const QVariantList elements = fields.value(QStringLiteral("elements")).toList();
    snapshot.elements.reserve(elements.size());
    for (const QVariant& element : elements)
        snapshot.elements.append(elementFromFields(element.toList()));
    return snapshot;
}

QString elementActionScript(const QString& action, int index, const QString& value)
{
    const QJsonObject request{
        {QStringLiteral("action"), action},
        {QStringLiteral("index"), index},
        {QStringLiteral("value"), value},
    };
    const QString literal =
        QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(elementActionTemplate).arg(literal);
}

} // namespace platform
