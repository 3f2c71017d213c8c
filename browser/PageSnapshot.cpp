#include "browser/PageSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace browser {

namespace {

// Installs the page reader in the script world: pawtendTakeSnapshot(list) reads the page the
// way the automation's markers expect it: the markup inside the root element with HTML element
// names in upper case ("<B>", "</INPUT>" never written), attribute names as parsed with their
// values in double quotes, and text escaped as innerHTML does (script and style text as it
// is). Every element of the document is listed in document order with the fields of
// DomElement, and that list is kept in this script world under the number list for the actions.
//
// Once installed, the reader tells the view that the document is parsed (parsedReport, when
// given, is the token of that report).
const char installReaderScript[] = R"JS(
(function (parsedReport) {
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

    // Tells this document from the others the view has shown, the same address's included.
    const documentId = Math.random().toString(36).slice(2) + '-' + performance.timeOrigin;

    // The status of the answer that brought the document, where the engine tells its pages
    // (newer engines do, once the document is parsed); null where it does not, or has no answer
    // to tell of (an engine's own error page says 0).
    function responseStatus() {
        const navigation = performance.getEntriesByType('navigation')[0];
        const status = navigation ? navigation.responseStatus : undefined;
        return typeof status === 'number' && status > 0 ? status : null;
    }

    // The page as it is now, and the elements that its element list describes.
    function readPage() {
        const root = document.documentElement;
        const elements = Array.from(document.getElementsByTagName('*'));
        if (!root)
            return { elements, snapshot: null };
        const out = [];
        writeChildren(root, out);
        return { elements, snapshot: { markup: out.join(''), elements: elements.map(describe),
            document: documentId, address: location.href, status: responseStatus(),
            loaded: document.readyState === 'complete' } };
    }

    // The lists of the last two reads: an action the view sent before it learnt of a newer
    // read still reaches the element it meant.
    const lists = new Map();
    window.pawtendSnapshotList = (list) => lists.get(list) || [];
    window.pawtendTakeSnapshot = function (list) {
        const { elements, snapshot } = readPage();
        lists.set(list, elements);
        for (const older of lists.keys()) {
            if (older < list - 1)
                lists.delete(older);
        }
        return snapshot;
    };
    if (parsedReport)
        console.log(parsedReport);
})(%1);
)JS";

// Takes a snapshot with the installed reader; false where the document lacks it. Kept this
// short because the engine compiles the text anew for every call.
const char readSnapshotScript[] = R"JS(
typeof window.pawtendTakeSnapshot === 'function' ? window.pawtendTakeSnapshot(%1) : false
)JS";

// Installs the reader and takes a snapshot.
const char installAndReadTemplate[] = R"JS(
(function () {
    'use strict';
%1
    return window.pawtendTakeSnapshot(%2);
})()
)JS";

// Acts on one element of the last snapshot's list; the request object is a JSON literal. With
// origins, the element must belong to a form of this top-level document, the document must be on
// one of them and the form must post there, as it stands at this very moment: otherwise nothing
// is done, nor is anything later in this document, and the answer is 'elsewhere'. What the form
// says is read through the prototypes of this script world, which an element named "action" or
// "getAttribute" in the page cannot shadow.
const char elementActionTemplate[] = R"JS(
(function (request) {
    'use strict';
    const element = window.pawtendSnapshotList
        ? window.pawtendSnapshotList(request.list)[request.index] : undefined;
    if (!element)
        return false;
    const attribute = (target, name) => Element.prototype.getAttribute.call(target, name) || '';
    function destination() {
        const form = element.form;
        if (!form || window.top !== window || element.ownerDocument !== document)
            return null;
        const own = request.action === 'click' ? attribute(element, 'formaction') : '';
        // A form that does not post would write its fields into the address it loads.
        const method = (request.action === 'click' ? attribute(element, 'formmethod') : '')
            || attribute(form, 'method') || 'get';
        if (method.toLowerCase() !== 'post')
            return null;
        try {
            return new URL(own || attribute(form, 'action') || document.URL, document.baseURI)
                .origin;
        } catch (error) {
            return null;
        }
    }
    if (request.origins) {
        if (window.pawtendFormWithheld || !request.origins.includes(location.origin)
            || !request.origins.includes(destination())) {
            window.pawtendFormWithheld = true;
            return 'elsewhere';
        }
    }
    if (request.action === 'click')
        element.click();
    else if (request.action === 'setValue')
        element.value = request.value;
    return true;
})(%1)
)JS";

enum ElementField { TagName, Type, Name, Value, Href };

// The answer's status as the reader gave it: a number, or null where the engine did not tell.
std::optional<int> statusFromField(const QVariant& field)
{
    const int type = field.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::Double)
        return std::nullopt;
    return field.toInt();
}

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

QString PageSnapshot::installScript(const QString& parsedReportLiteral)
{
    return QString::fromUtf8(installReaderScript)
        .arg(parsedReportLiteral.isEmpty() ? QStringLiteral("null") : parsedReportLiteral);
}

QString PageSnapshot::readScript(quint64 list)
{
    return QString::fromUtf8(readSnapshotScript).arg(list);
}

QString PageSnapshot::installAndReadScript(quint64 list)
{
    return QString::fromUtf8(installAndReadTemplate).arg(installScript({}), QString::number(list));
}

bool isWithheldAnswer(const QVariant& result)
{
    return result.toString() == QLatin1String("elsewhere");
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
    snapshot.documentId = fields.value(QStringLiteral("document")).toString();
    snapshot.address = QUrl(fields.value(QStringLiteral("address")).toString()).toString();
    snapshot.responseStatus = statusFromField(fields.value(QStringLiteral("status")));
    snapshot.loadEnded = fields.value(QStringLiteral("loaded")).toBool();
    const QVariantList elements = fields.value(QStringLiteral("elements")).toList();
    snapshot.elements.reserve(elements.size());
    for (const QVariant& element : elements)
        snapshot.elements.append(elementFromFields(element.toList()));
    return snapshot;
}

QString elementActionScript(const QString& action, quint64 list, int index, const QString& value,
                            const std::optional<QStringList>& formOrigins)
{
    QJsonObject request{
        {QStringLiteral("action"), action},
        {QStringLiteral("list"), qint64(list)},
        {QStringLiteral("index"), index},
        {QStringLiteral("value"), value},
    };
    if (formOrigins)
        request.insert(QStringLiteral("origins"), QJsonArray::fromStringList(*formOrigins));
    const QString literal =
        QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(elementActionTemplate).arg(literal);
}

} // namespace browser
