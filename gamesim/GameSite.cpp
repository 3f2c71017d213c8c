#include "gamesim/GameSite.h"

#include "gamesim/FaultAnswers.h"
#include "gamesim/Html.h"
#include "gamesim/Pages.h"
#include "gamesim/SiteServer.h"
#include "gamesim/ThirdPartyHost.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

namespace gamesim {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kSessionCookie = "np_session";
constexpr const char* kEveryPath = "*";
constexpr std::size_t kMaxFormBytes = 1 << 20;
// Frame pages are kept for the frames that load them; a few dozen covers any test.
constexpr std::size_t kKeptFramePages = 64;

std::string sessionCookieOf(const httplib::Request& http)
{
    // Every Cookie header, read alike from each httplib version's header lookups.
    const auto [first, last] = http.headers.equal_range("Cookie");
    for (auto it = first; it != last; ++it) {
        const std::string& header = it->second;
        std::size_t start = 0;
        while (start < header.size()) {
            const std::size_t end = std::min(header.find(';', start), header.size());
            std::string_view cookie(header.data() + start, end - start);
            while (!cookie.empty() && cookie.front() == ' ')
                cookie.remove_prefix(1);
            const std::size_t equals = cookie.find('=');
            if (equals != std::string_view::npos && cookie.substr(0, equals) == kSessionCookie)
                return std::string(cookie.substr(equals + 1));
            start = end + 1;
        }
    }
    return {};
}

// What the request log keeps of a form: everything but the password in clear.
FormFields loggedFields(const FormFields& fields)
{
    FormFields logged = fields;
    for (auto& [name, value] : logged) {
        if (name == "password" && !value.empty())
            value = "********";
    }
    return logged;
}

// Fields of a posted body: url-encoded as browsers send forms, or multipart.
bool readPostedFields(const httplib::Request& http, const httplib::ContentReader& reader,
                      FormFields& fields)
{
    if (http.is_multipart_form_data()) {
        std::vector<httplib::MultipartFormData> parts;
        const bool read = reader(
            [&](const httplib::MultipartFormData& part) {
                parts.push_back(part);
                return true;
            },
            [&](const char* data, std::size_t size) {
                parts.back().content.append(data, size);
                return true;
            });
        for (const auto& part : parts)
            fields.emplace(part.name, part.content);
        return read;
    }
    std::string body;
    if (!reader([&](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        })) {
        return false;
    }
    if (http.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
        httplib::Params params;
        httplib::detail::parse_query_text(body, params);
        fields.insert(params.begin(), params.end());
    }
    return true;
}

void writeReply(const Reply& reply, httplib::Response& response)
{
    response.status = reply.status;
    if (!reply.mayBeCached)
        response.set_header("Cache-Control", "no-store");
    if (reply.retryAfterSeconds > 0)
        response.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    if (!reply.redirectTo.empty())
        response.set_header("Location", reply.redirectTo);
    if (reply.newSessionId) {
        const std::string lifetime = reply.newSessionId->empty() ? "; Max-Age=0" : "";
        response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + *reply.newSessionId
                                              + "; Path=/" + lifetime + "; HttpOnly; SameSite=Lax");
    }
    response.set_content(reply.body, reply.contentType);
}

} // namespace

struct GameSite::Impl {
    Impl();

    void installHandlers(SiteServer& server);
    void serve(const httplib::Request& http, const FormFields& fields, bool formRead,
               httplib::Response& response);

    // What a fault on the request's path makes of it: nothing, a reply of its own, the usual
    // answer in frames or never yielding, or no answer at all.
    enum class FaultEffect { None, OwnReply, Framed, NeverYields, NoAnswer };
    FaultEffect applyFault(std::unique_lock<std::mutex>& lock, const std::string& path,
                           Reply& reply);
    const Fault* faultOn(const std::string& path) const;
    // Waits `ms` with the lock released; false when the site stops meanwhile.
    bool pause(std::unique_lock<std::mutex>& lock, int ms);
    Reply dispatch(const httplib::Request& http, const FormFields& fields);
    Reply frameset(const std::string& path, const Reply& inner);
    const Reply* framePage(const FormFields& fields) const;
    // One of an account's amounts of Neopoints; unknown accounts have none and get none.
    std::int64_t amount(const std::string& user, std::int64_t Account::* which);
    void setAmount(const std::string& user, std::int64_t Account::* which, std::int64_t neopoints);

    mutable std::mutex mutex;
    std::condition_variable faultsChanged; // wakes the requests that a fault delays or holds
    SiteState site;
    Routes routes;
    std::map<std::string, Fault> faults;
    std::vector<LoggedRequest> log;
    std::map<std::string, Reply> framePages; // by token, for the frames of a framed answer
    std::deque<std::string> framePageOrder;
    int pictureDelayMs = 0;
    bool stopping = false;
    ThirdPartyHost thirdParty;
    bool pullThirdParty = false;
    Hostile hostile = Hostile::None;
    std::string hostilePath;
    std::string retarget;

    ServingThread serving;
    std::atomic<int> port = 0;
};

GameSite::Impl::Impl()
{
    addAccountPages(routes);
    addChorePages(routes);
    addMarketPages(routes);
    addWorldPages(routes);
}

void GameSite::Impl::installHandlers(SiteServer& server)
{
    // [\s\S] rather than '.', which would miss paths holding a line break.
    const std::string anyPath = R"([\s\S]*)";
    server.Get(anyPath, [this](const httplib::Request& http, httplib::Response& response) {
        const FormFields fields(http.params.begin(), http.params.end());
        serve(http, fields, true, response);
    });
    server.Post(anyPath, [this](const httplib::Request& http, httplib::Response& response,
                                const httplib::ContentReader& reader) {
        FormFields fields(http.params.begin(), http.params.end());
        const bool read = readPostedFields(http, reader, fields);
        serve(http, fields, read, response);
    });
    // Requests that httplib refuses before they reach a page still get one.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) {
            response.set_content(
                layoutPage("Request Refused", "<p>The site could not handle this request.</p>\n"),
                "text/html; charset=utf-8");
        }
    });
    server.set_payload_max_length(kMaxFormBytes);
}

void GameSite::Impl::serve(const httplib::Request& http, const FormFields& fields, bool formRead,
                           httplib::Response& response)
{
    std::unique_lock lock(mutex);
    const bool picture = isPicturePath(http.path);
    // The game keeps its pictures on a host of their own, so that they never take the
    // connections a browser keeps for the pages' host. Here that is the same server under the
    // other name of loopback.
    const bool reachedAsLocalhost = http.get_header_value("Host").rfind("localhost", 0) == 0;
    answerPicturesFrom(std::string("http://") + (reachedAsLocalhost ? kHost : "localhost") + ":"
                       + std::to_string(port));
    const bool hostileHere = hostilePath == "*" || hostilePath == http.path;
    pullIntoPages((pullThirdParty ? thirdParty.pulledContent() : std::string())
                  + (hostileHere ? hostileMarkup(hostile, thirdParty.baseUrl(),
                                                 thirdParty.doorPort(), retarget)
                                 : std::string()));
    if (hostile == Hostile::Workers) {
        if (const std::string worker = hostileWorkerScript(http.path, thirdParty.baseUrl());
            !worker.empty()) {
            response.set_content(worker, "text/javascript");
            return;
        }
    }
    log.push_back({http.method, http.target, loggedFields(fields),
                   site.userOf(sessionCookieOf(http)), std::chrono::system_clock::now(), picture});

    if (const Reply* page = framePage(fields)) {
        writeReply(*page, response);
        return;
    }
    if (picture && !pause(lock, pictureDelayMs)) {
        SiteServer::dropCurrentConnection();
        return;
    }
    const auto usualAnswer = [&] {
        return formRead ? dispatch(http, fields) : Reply::refused("The form could not be read.");
    };
    Reply reply;
    switch (applyFault(lock, http.path, reply)) {
    case FaultEffect::NoAnswer: SiteServer::dropCurrentConnection(); return;
    case FaultEffect::OwnReply: break;
    case FaultEffect::Framed: reply = frameset(http.path, usualAnswer()); break;
    case FaultEffect::NeverYields:
        reply = usualAnswer();
        makeNeverYield(reply);
        break;
    case FaultEffect::None: reply = usualAnswer(); break;
    }
    writeReply(reply, response);
}

GameSite::Impl::FaultEffect GameSite::Impl::applyFault(std::unique_lock<std::mutex>& lock,
                                                       const std::string& path, Reply& reply)
{
    const auto held = [&] {
        const Fault* fault = faultOn(path);
        return fault && fault->kind == Fault::Kind::NeverAnswer;
    };
    if (held()) {
        faultsChanged.wait(lock, [&] { return stopping || !held(); });
        if (stopping)
            return FaultEffect::NoAnswer;
    }
    // Looked up only now: a held request meets whatever fault replaced the hold.
    const Fault* fault = faultOn(path);
    if (!fault)
        return FaultEffect::None;
    if (auto own = ownAnswerOf(*fault)) {
        reply = std::move(*own);
        return FaultEffect::OwnReply;
    }
    switch (fault->kind) {
    case Fault::Kind::Delay:
        return pause(lock, fault->delayMs) ? FaultEffect::None : FaultEffect::NoAnswer;
    case Fault::Kind::ConnectionReset: return FaultEffect::NoAnswer;
    case Fault::Kind::Frames: return FaultEffect::Framed;
    case Fault::Kind::NeverYields: return FaultEffect::NeverYields;
    default: break; // answered above, or a hold that was released
    }
    return FaultEffect::None;
}

bool GameSite::Impl::pause(std::unique_lock<std::mutex>& lock, int ms)
{
    return ms <= 0 || !faultsChanged.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return stopping;
    });
}

std::int64_t GameSite::Impl::amount(const std::string& user, std::int64_t Account::* which)
{
    std::lock_guard lock(mutex);
    const Account* account = site.account(user);
    return account ? account->*which : 0;
}

void GameSite::Impl::setAmount(const std::string& user, std::int64_t Account::* which,
                               std::int64_t neopoints)
{
    std::lock_guard lock(mutex);
    if (Account* account = site.account(user))
        account->*which = neopoints;
}

const Fault* GameSite::Impl::faultOn(const std::string& path) const
{
    auto found = faults.find(path);
    if (found == faults.end())
        found = faults.find(kEveryPath);
    return found == faults.end() ? nullptr : &found->second;
}

Reply GameSite::Impl::dispatch(const httplib::Request& http, const FormFields& fields)
{
    if (isPicturePath(http.path))
        return pictureAt(http.path);
    const auto route = routes.find(http.path);
    if (route == routes.end())
        return Reply::notFound();
    const std::string sessionId = sessionCookieOf(http);
    const std::string user = site.userOf(sessionId);
    Account* account = site.account(user);
    if (route->second.needsLogin && !account)
        return Reply::notLoggedIn();
    PageRequest request{
        http.method, http.path, fields, site, sessionId, account ? user : std::string(), account};
    return route->second.handler(request);
}

// Both frames show what the request would have got without frames: the page itself, kept
// under a token for the frames to fetch, or the page its redirect leads to.
Reply GameSite::Impl::frameset(const std::string& path, const Reply& inner)
{
    std::string source = inner.redirectTo;
    if (source.empty()) {
        const std::string token = randomToken();
        framePages[token] = inner;
        framePageOrder.push_back(token);
        if (framePageOrder.size() > kKeptFramePages) {
            framePages.erase(framePageOrder.front());
            framePageOrder.pop_front();
        }
        source = path + "?framed=" + token;
    }
    const std::string frame = "\" src=\"" + escapeHtml(source) + "\">\n";
    Reply reply;
    reply.body = "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Neopets</title>\n</head>\n"
                 "<frameset rows=\"50%,50%\">\n<frame name=\"upper"
                 + frame + "<frame name=\"lower" + frame + "</frameset>\n</html>\n";
    reply.newSessionId = inner.newSessionId;
    return reply;
}

const Reply* GameSite::Impl::framePage(const FormFields& fields) const
{
    const auto token = fields.find("framed");
    if (token == fields.end())
        return nullptr;
    const auto page = framePages.find(token->second);
    return page == framePages.end() ? nullptr : &page->second;
}

GameSite::GameSite()
    : d(std::make_unique<Impl>())
{
}

GameSite::~GameSite() { stop(); }

bool GameSite::start(int port)
{
    if (d->serving.running() || port < 0 || port > 65535)
        return false;
    auto server = std::make_unique<SiteServer>();
    d->installHandlers(*server);
    const int bound = port == 0 ? server->bind_to_any_port(kHost)
                                : (server->bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0)
        return false;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = false;
    }
    d->port = bound;
    d->serving.start(std::move(server));
    return true;
}

void GameSite::stop()
{
    if (!d->serving.running())
        return;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->faultsChanged.notify_all();
    d->serving.stop();
    d->port = 0;
    d->thirdParty.stop();
}

int GameSite::port() const { return d->port; }

std::string GameSite::baseUrl() const
{
    return std::string("http://") + kHost + ":" + std::to_string(d->port);
}

void GameSite::addAccount(const std::string& user, const std::string& password)
{
    if (user.empty())
        return;
    std::lock_guard lock(d->mutex);
    d->site.accounts[user].password = password;
}

bool GameSite::loadAccounts(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return false;
    bool wellFormed = true;
    const char* blanks = " \t\r";
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t userStart = line.find_first_not_of(blanks);
        if (userStart == std::string::npos || line[userStart] == '#')
            continue;
        const std::size_t userEnd = line.find_first_of(blanks, userStart);
        const std::size_t passwordStart =
            userEnd == std::string::npos ? userEnd : line.find_first_not_of(blanks, userEnd);
        if (passwordStart == std::string::npos) {
            wellFormed = false;
            continue;
        }
        const std::size_t passwordEnd = line.find_last_not_of(blanks) + 1;
        addAccount(line.substr(userStart, userEnd - userStart),
                   line.substr(passwordStart, passwordEnd - passwordStart));
    }
    return wellFormed && !file.bad();
}

void GameSite::advanceDay()
{
    std::lock_guard lock(d->mutex);
    for (auto& [user, account] : d->site.accounts)
        account.startNewDay();
}

void GameSite::setBankBalance(const std::string& user, std::int64_t neopoints)
{
    d->setAmount(user, &Account::bankBalance, neopoints);
}

void GameSite::setTill(const std::string& user, std::int64_t neopoints)
{
    d->setAmount(user, &Account::till, neopoints);
}

std::int64_t GameSite::bankBalance(const std::string& user) const
{
    return d->amount(user, &Account::bankBalance);
}

std::int64_t GameSite::till(const std::string& user) const
{
    return d->amount(user, &Account::till);
}

std::int64_t GameSite::neopointsOnHand(const std::string& user) const
{
    return d->amount(user, &Account::onHand);
}

bool GameSite::isLoggedIn(const std::string& user) const
{
    std::lock_guard lock(d->mutex);
    const auto& sessions = d->site.sessions;
    return std::any_of(sessions.begin(), sessions.end(),
                       [&](const auto& session) { return session.second == user; });
}

void GameSite::setDonationItems(const std::vector<std::string>& items)
{
    std::lock_guard lock(d->mutex);
    d->site.setDonationItems(items);
}

std::size_t GameSite::donationItemCount() const
{
    std::lock_guard lock(d->mutex);
    return d->site.donationTree.size();
}

void GameSite::setWizardMissesBeforeOffer(int misses)
{
    std::lock_guard lock(d->mutex);
    d->site.wizardMissesBeforeOffer = std::max(0, misses);
    d->site.wizardSearches.clear();
}

void GameSite::expireSessions(const std::string& user)
{
    std::lock_guard lock(d->mutex);
    d->site.endSessionsOf(user);
}

bool GameSite::moveSessions(const std::string& from, const std::string& to)
{
    std::lock_guard lock(d->mutex);
    if (!d->site.account(from) || !d->site.account(to))
        return false;
    d->site.moveSessions(from, to);
    return true;
}

void GameSite::setGreeting(Greeting greeting)
{
    std::lock_guard lock(d->mutex);
    d->site.greeting = greeting;
}

void GameSite::setPictureDelay(int ms)
{
    {
        std::lock_guard lock(d->mutex);
        d->pictureDelayMs = std::max(0, ms);
    }
    d->faultsChanged.notify_all();
}

ThirdPartyHost& GameSite::thirdParty()
{
    d->thirdParty.start();
    return d->thirdParty;
}

void GameSite::setThirdPartyContent(bool pulled)
{
    thirdParty();
    std::lock_guard lock(d->mutex);
    d->pullThirdParty = pulled;
}

void GameSite::setHostile(Hostile hostile, const std::string& path, const std::string& retarget)
{
    thirdParty();
    std::lock_guard lock(d->mutex);
    d->hostile = hostile;
    d->hostilePath = path;
    d->retarget = retarget;
}

void GameSite::setPasswordForm(PasswordForm form)
{
    const std::string elsewhere = thirdParty().baseUrl() + "/login.phtml";
    std::lock_guard lock(d->mutex);
    d->site.passwordFormAction = form == PasswordForm::PostsElsewhere ? elsewhere : "";
    d->site.passwordButtonAction = form == PasswordForm::ButtonPostsElsewhere ? elsewhere : "";
}

void GameSite::setFault(const std::string& path, Fault fault)
{
    {
        std::lock_guard lock(d->mutex);
        d->faults[path] = fault;
    }
    d->faultsChanged.notify_all();
}

void GameSite::clearFault(const std::string& path)
{
    {
        std::lock_guard lock(d->mutex);
        d->faults.erase(path);
    }
    d->faultsChanged.notify_all();
}

void GameSite::clearFaults()
{
    {
        std::lock_guard lock(d->mutex);
        d->faults.clear();
    }
    d->faultsChanged.notify_all();
}

std::vector<LoggedRequest> GameSite::requestLog() const
{
    std::lock_guard lock(d->mutex);
    std::vector<LoggedRequest> pages;
    std::copy_if(d->log.begin(), d->log.end(), std::back_inserter(pages),
                 [](const LoggedRequest& request) { return !request.picture; });
    return pages;
}

std::vector<LoggedRequest> GameSite::fullRequestLog() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

void GameSite::clearRequestLog()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

} // namespace gamesim
