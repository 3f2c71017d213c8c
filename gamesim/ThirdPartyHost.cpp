#include "gamesim/ThirdPartyHost.h"

#include "gamesim/Html.h"
#include "gamesim/SiteServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gamesim {
namespace {

constexpr const char* kHost = "127.0.0.2";
constexpr const char* kScriptPath = "/ad.js";
constexpr const char* kFramePath = "/ad-frame.html";
constexpr const char* kPicturePath = "/ad.gif";

// What the host's script does once it runs: it marks the page, which no page of the game's does.
constexpr const char* kScript =
    "document.documentElement.setAttribute('data-third-party', 'ran');\n";
// A one-pixel GIF.
constexpr char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\x00\x00\x00\x2C\x00\x00"
                        "\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B";

// Counts what reaches one port of the host's address, UDP and TCP, on a thread of its own.
class DoorListener {
public:
    ~DoorListener() { stop(); }

    bool start()
    {
        udp_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        tcp_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, kHost, &address.sin_addr);
        socklen_t length = sizeof address;
        if (udp_ < 0 || tcp_ < 0
            || ::bind(udp_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(udp_, reinterpret_cast<sockaddr*>(&address), &length) != 0
            || ::bind(tcp_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(tcp_, 16) != 0) {
            stop();
            return false;
        }
        port_ = ntohs(address.sin_port);
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int* socket : {&udp_, &tcp_}) {
            if (*socket >= 0)
                ::close(*socket);
            *socket = -1;
        }
        port_ = 0;
    }
    int port() const { return port_; }
    int arrivals() const { return arrivals_; }
    void clear() { arrivals_ = 0; }

private:
    void run()
    {
        while (!stopping_) {
            pollfd sockets[] = {{udp_, POLLIN, 0}, {tcp_, POLLIN, 0}};
            if (::poll(sockets, 2, 50) <= 0)
                continue;
            char datagram[2048];
            if (sockets[0].revents & POLLIN && ::recv(udp_, datagram, sizeof datagram, 0) >= 0)
                ++arrivals_;
            if (sockets[1].revents & POLLIN) {
                if (const int connection = ::accept4(tcp_, nullptr, nullptr, SOCK_CLOEXEC);
                    connection >= 0) {
                    ++arrivals_;
                    ::close(connection);
                }
            }
        }
    }

    int udp_ = -1;
    int tcp_ = -1;
    std::atomic<int> port_ = 0;
    std::atomic<int> arrivals_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace

struct ThirdPartyHost::Impl {
    void serve(const httplib::Request& http, httplib::Response& response);

    mutable std::mutex mutex;
    std::condition_variable stopped;
    std::vector<LoggedRequest> log;
    int pictureDelayMs = 0;
    bool stopping = false;
    ServingThread serving;
    int port = 0;
    DoorListener door;
};

void ThirdPartyHost::Impl::serve(const httplib::Request& http, httplib::Response& response)
{
    std::unique_lock lock(mutex);
    LoggedRequest request{http.method,
                          http.target,
                          {},
                          {},
                          std::chrono::system_clock::now(),
                          http.path == kPicturePath};
    for (const auto& [name, value] : http.params)
        request.form.emplace(name, name == "password" && !value.empty() ? "********" : value);
    log.push_back(request);
    response.set_header("Cache-Control", "no-store");
    if (http.path == kScriptPath) {
        response.set_content(kScript, "text/javascript");
    } else if (http.path == kFramePath) {
        response.set_content("<!doctype html><p>An advertisement</p>", "text/html; charset=utf-8");
    } else if (http.path == kPicturePath) {
        stopped.wait_for(lock, std::chrono::milliseconds(pictureDelayMs), [&] { return stopping; });
        response.set_content(std::string(kGif, sizeof kGif - 1), "image/gif");
    } else {
        response.set_content("<!doctype html><p>Thank you.</p>", "text/html; charset=utf-8");
    }
}

ThirdPartyHost::ThirdPartyHost()
    : d(std::make_unique<Impl>())
{
}

ThirdPartyHost::~ThirdPartyHost() { stop(); }

bool ThirdPartyHost::start()
{
    if (d->serving.running())
        return true;
    auto server = std::make_unique<SiteServer>();
    const auto handler = [this](const httplib::Request& http, httplib::Response& response) {
        d->serve(http, response);
    };
    server->Get(R"([\s\S]*)", handler);
    server->Post(R"([\s\S]*)", handler);
    const int bound = server->bind_to_any_port(kHost);
    if (bound <= 0 || !d->door.start())
        return false;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = false;
        d->port = bound;
    }
    d->serving.start(std::move(server));
    return true;
}

void ThirdPartyHost::stop()
{
    if (!d->serving.running())
        return;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->serving.stop();
    d->door.stop();
    std::lock_guard lock(d->mutex);
    d->port = 0;
}

std::string ThirdPartyHost::baseUrl() const
{
    std::lock_guard lock(d->mutex);
    return d->port ? std::string("http://") + kHost + ":" + std::to_string(d->port) : std::string();
}

std::string ThirdPartyHost::pulledContent() const
{
    const std::string base = escapeHtml(baseUrl());
    return "<script src=\"" + base + kScriptPath + "\"></script>\n<iframe src=\"" + base
           + kFramePath + "\" width=\"120\" height=\"60\"></iframe>\n<img src=\"" + base
           + kPicturePath + "\" width=\"120\" height=\"60\" alt=\"\">\n";
}

void ThirdPartyHost::setPictureDelay(int ms)
{
    {
        std::lock_guard lock(d->mutex);
        d->pictureDelayMs = ms > 0 ? ms : 0;
    }
    d->stopped.notify_all();
}

std::vector<LoggedRequest> ThirdPartyHost::requestLog() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

int ThirdPartyHost::doorPort() const { return d->door.port(); }

int ThirdPartyHost::doorArrivals() const { return d->door.arrivals(); }

void ThirdPartyHost::clearRequestLog()
{
    d->door.clear();
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

} // namespace gamesim
