// pawtend-gamesim: serves the local game site until it gets SIGINT or SIGTERM.

#include "gamesim/GameSite.h"

#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string_view>

namespace {

int usage()
{
    std::cerr << "usage: pawtend-gamesim [--port N] [--accounts FILE]\n"
                 "Serves the local game site on 127.0.0.1 (port 0 or none: a free port) and prints "
                 "its address.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    const char* accounts = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc)
            return usage();
        const std::string_view value = argv[++i];
        if (option == "--port") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0
                || port > 65535)
                return usage();
        } else if (option == "--accounts") {
            accounts = argv[i];
        } else {
            return usage();
        }
    }

    // Blocked before any thread starts, so that every thread inherits the mask and the
    // signals wait for sigwait() below instead of killing the process mid-answer.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    gamesim::GameSite site;
    if (accounts && !site.loadAccounts(accounts)) {
        std::cerr << "pawtend-gamesim: cannot read the accounts in " << accounts << "\n";
        return 1;
    }
    if (!site.start(port)) {
        std::cerr << "pawtend-gamesim: cannot serve on port " << port << "\n";
        return 1;
    }
    std::cout << site.baseUrl() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    site.stop();
    return 0;
}
