#include "gamesim/SiteServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace gamesim {
namespace {

constexpr int kReadTimeoutMs = 5000;
constexpr int kWriteTimeoutMs = 5000;

void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

bool waitFor(socket_t sock, short events, int timeoutMs)
{
    pollfd entry{sock, events, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// One accepted connection, read and written by httplib through the Stream interface.
class Connection : public httplib::Stream {
public:
    explicit Connection(socket_t sock)
        : sock_(sock)
    {
    }

    bool dropped() const { return dropped_; }
    void drop() { dropped_ = true; }

    bool is_readable() const override
    {
        return !dropped_ && waitFor(sock_, POLLIN, kReadTimeoutMs);
    }
    bool is_writable() const override
    {
        return !dropped_ && waitFor(sock_, POLLOUT, kWriteTimeoutMs);
    }

    ssize_t read(char* ptr, size_t size) override
    {
        if (!is_readable())
            return -1;
        ssize_t got;
        do {
            got = ::recv(sock_, ptr, size, 0);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return sock_; }

private:
    socket_t sock_;
    bool dropped_ = false;
};

// A thread for each connection, started when it is accepted. Held requests and idle
// connections then never keep others waiting for a worker, and there is no pool of idle
// threads to start and stop with every site.
class ThreadPerConnection : public httplib::TaskQueue {
    // httplib 0.11 takes a task without a word, 0.18 asks whether it was taken (it always is).
    using Taken = decltype(std::declval<httplib::TaskQueue&>().enqueue({}));

public:
    // Both are called by the listening thread only.
    Taken enqueue(std::function<void()> task) override
    {
        start(std::move(task));
        return static_cast<Taken>(true);
    }

    void shutdown() override
    {
        for (Worker& worker : workers_)
            worker.thread.join();
        workers_.clear();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void start(std::function<void()> task)
    {
        joinFinished();
        auto shared = std::make_shared<std::function<void()>>(std::move(task));
        auto finished = std::make_shared<std::atomic<bool>>(false);
        try {
            std::thread thread([shared, finished] {
                (*shared)();
                *finished = true;
            });
            workers_.push_back({std::move(thread), finished});
        } catch (const std::system_error&) {
            (*shared)(); // out of threads: this connection is served on the listening thread
        }
    }

    void joinFinished()
    {
        std::erase_if(workers_, [](Worker& worker) {
            if (!*worker.finished)
                return false;
            worker.thread.join();
            return true;
        });
    }

    std::vector<Worker> workers_;
};

// The connection whose request this worker thread is handling.
thread_local Connection* t_current = nullptr;

} // namespace

SiteServer::SiteServer()
{
    new_task_queue = [] { return new ThreadPerConnection; };
    // httplib would also set SO_REUSEPORT, letting a second site share the port unnoticed.
    set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

void SiteServer::dropCurrentConnection()
{
    if (t_current)
        t_current->drop();
}

void SiteServer::widenBacklog()
{
    // httplib listens with a backlog of five; on Linux listening again just resizes the queue.
    ::listen(svr_sock_, SOMAXCONN);
}

void SiteServer::shutDown()
{
    // The listening loop runs until it finds its socket gone. Taking the socket away works
    // also before the loop has started, where httplib's own stop() would do nothing.
    const socket_t listener = svr_sock_.exchange(INVALID_SOCKET);
    if (listener != INVALID_SOCKET) {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
    }
    std::lock_guard lock(openMutex_);
    shuttingDown_ = true;
    for (const socket_t sock : open_)
        ::shutdown(sock, SHUT_RDWR);
}

bool SiteServer::track(socket_t sock)
{
    std::lock_guard lock(openMutex_);
    if (shuttingDown_)
        return false;
    open_.insert(sock);
    return true;
}

void SiteServer::untrack(socket_t sock)
{
    std::lock_guard lock(openMutex_);
    open_.erase(sock);
}

bool SiteServer::processRequest(httplib::Stream& connection)
{
    bool closedByClient = false;
    // httplib 0.18 takes the connection's addresses with it, which 0.11 asked the stream for.
    const auto process = [&](auto& stream) {
        if constexpr (requires { process_request(stream, true, closedByClient, {}); }) {
            return process_request(stream, /*close_connection=*/true, closedByClient, {});
        } else {
            std::string remoteIp, localIp;
            int remotePort = 0, localPort = 0;
            stream.get_remote_ip_and_port(remoteIp, remotePort);
            stream.get_local_ip_and_port(localIp, localPort);
            return process_request(stream, remoteIp, remotePort, localIp, localPort,
                                   /*close_connection=*/true, closedByClient, {});
        }
    };
    return process(connection);
}

bool SiteServer::process_and_close_socket(socket_t sock)
{
    // httplib writes the head and the body of an answer separately; without this the body
    // would wait for the client's delayed acknowledgement of the head.
    const int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    bool answered = false;
    Connection connection(sock);
    if (track(sock)) {
        t_current = &connection;
        answered = processRequest(connection);
        t_current = nullptr;
        untrack(sock);
    }
    if (connection.dropped()) {
        // Closing with a zero linger time resets the connection instead of ending it politely.
        const linger reset{1, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    } else {
        ::shutdown(sock, SHUT_RDWR);
    }
    ::close(sock);
    return answered;
}

void ServingThread::start(std::unique_ptr<SiteServer> server)
{
    server->widenBacklog();
    server_ = std::move(server);
    listener_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
}

void ServingThread::stop()
{
    if (!server_)
        return;
    server_->shutDown();
    listener_.join();
    server_.reset();
}

} // namespace gamesim
