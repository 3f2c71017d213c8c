#pragma once

// The HTTP server under the site. On top of httplib's parsing and routing it answers one
// request per connection, can drop the connection of the request being handled without any
// answer, and shuts down without waiting for clients that keep connections open.

#include <httplib.h>

#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace gamesim {

class SiteServer : public httplib::Server {
public:
    SiteServer();

    // Called from a handler: no answer is written for the request this thread is handling,
    // and its connection is reset.
    static void dropCurrentConnection();

    // Lets connections queue up as a browser opens them, several at once. Call after binding.
    void widenBacklog();

    // Stops accepting and ends every open connection, so that the listening loop and its
    // workers return promptly. Call before joining the thread that listens.
    void shutDown();

private:
    bool process_and_close_socket(socket_t sock) override;
    // Answers the connection's requests, in the form the httplib at hand asks for.
    bool processRequest(httplib::Stream& connection);
    bool track(socket_t sock);
    void untrack(socket_t sock);

    std::mutex openMutex_;
    std::set<socket_t> open_;
    bool shuttingDown_ = false;
};

// A bound server listening on a thread of its own until it is stopped.
class ServingThread {
public:
    ServingThread() = default;
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;
    ~ServingThread() { stop(); }

    bool running() const { return server_ != nullptr; }
    // Widens the bound server's backlog and has it listen on a thread of its own.
    void start(std::unique_ptr<SiteServer> server);
    // Shuts the server down and waits for its thread; nothing when it is not running.
    void stop();

private:
    std::unique_ptr<SiteServer> server_;
    std::thread listener_;
};

} // namespace gamesim
