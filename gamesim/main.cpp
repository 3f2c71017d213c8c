// pawtend-gamesim: serves the local game site until it gets SIGINT or SIGTERM.

#include "gamesim/GameSite.h"

#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using gamesim::Fault;

int usage()
{
    std::cerr
        << "usage: pawtend-gamesim [--port N] [--accounts FILE] [--fault PATH=KIND[:N]]...\n"
           "                       [--picture-delay MS] [--third-party]\n"
           "                       [--password-form own|elsewhere|button-elsewhere]\n"
           "Serves the local game site on 127.0.0.1 (port 0 or none: a free port) and prints "
           "its address.\n"
           "KIND: forbidden, toomany[:SECONDS], unavailable[:SECONDS], neveryields, redirectloop,\n"
           "maintenance, loggedout, http500, reset, neveranswer, delay:MS. SECONDS is sent as\n"
           "Retry-After. PATH * stands for every path without a fault of its own.\n"
           "--third-party: every page pulls a script, a frame and a picture from another host\n"
           "(127.0.0.2). --password-form: where the password form sends to: the site's own\n"
           "login (own), the other host (elsewhere), or the other host by its button's\n"
           "formaction (button-elsewhere).\n";
    return 2;
}

// A whole number from 0 to `max`, digits only.
std::optional<int> parseNumber(std::string_view text, int max)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc()
        || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// What the number after a fault's kind stands for.
enum class FaultNumber { None, RetryAfterSeconds, DelayMs };

struct FaultKindName {
    std::string_view name;
    Fault::Kind kind;
    FaultNumber number;
};

constexpr FaultKindName kFaultKinds[] = {
    {"forbidden", Fault::Kind::Forbidden, FaultNumber::None},
    {"toomany", Fault::Kind::TooManyRequests, FaultNumber::RetryAfterSeconds},
    {"unavailable", Fault::Kind::Unavailable, FaultNumber::RetryAfterSeconds},
    {"neveryields", Fault::Kind::NeverYields, FaultNumber::None},
    {"redirectloop", Fault::Kind::RedirectLoop, FaultNumber::None},
    {"maintenance", Fault::Kind::Maintenance, FaultNumber::None},
    {"loggedout", Fault::Kind::LoggedOut, FaultNumber::None},
    {"http500", Fault::Kind::Http500, FaultNumber::None},
    {"reset", Fault::Kind::ConnectionReset, FaultNumber::None},
    {"neveranswer", Fault::Kind::NeverAnswer, FaultNumber::None},
    {"delay", Fault::Kind::Delay, FaultNumber::DelayMs},
};

// A day is more than any trial by hand waits for.
constexpr int kMaxSeconds = 24 * 60 * 60;
constexpr int kMaxMs = kMaxSeconds * 1000;

// "PATH=KIND[:N]"; nullopt when any part is missing or wrong.
std::optional<std::pair<std::string, Fault>> parseFault(std::string_view text)
{
    const std::size_t equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0)
        return std::nullopt;
    std::string_view kindText = text.substr(equals + 1);
    std::optional<std::string_view> numberText;
    if (const std::size_t colon = kindText.find(':'); colon != std::string_view::npos) {
        numberText = kindText.substr(colon + 1);
        kindText = kindText.substr(0, colon);
    }
    for (const FaultKindName& known : kFaultKinds) {
        if (known.name != kindText)
            continue;
        Fault fault{known.kind};
        if (!numberText)
            return std::pair{std::string(text.substr(0, equals)), fault};
        const auto number = known.number == FaultNumber::RetryAfterSeconds
                                ? parseNumber(*numberText, kMaxSeconds)
                                : parseNumber(*numberText, kMaxMs);
        if (known.number == FaultNumber::None || !number)
            return std::nullopt;
        (known.number == FaultNumber::DelayMs ? fault.delayMs : fault.retryAfterSeconds) = *number;
        return std::pair{std::string(text.substr(0, equals)), fault};
    }
    return std::nullopt;
}

using PasswordForm = gamesim::GameSite::PasswordForm;

constexpr std::pair<std::string_view, PasswordForm> kPasswordForms[] = {
    {"own", PasswordForm::Own},
    {"elsewhere", PasswordForm::PostsElsewhere},
    {"button-elsewhere", PasswordForm::ButtonPostsElsewhere},
};

std::optional<PasswordForm> parsePasswordForm(std::string_view text)
{
    for (const auto& [name, form] : kPasswordForms) {
        if (name == text)
            return form;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    const char* accounts = nullptr;
    std::vector<std::pair<std::string, Fault>> faults;
    int pictureDelayMs = 0;
    bool thirdPartyContent = false;
    PasswordForm passwordForm = PasswordForm::Own;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            usage();
            return 0;
        }
        if (option == "--third-party") {
            thirdPartyContent = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const std::string_view value = argv[++i];
        if (option == "--port") {
            const auto number = parseNumber(value, 65535);
            if (!number)
                return usage();
            port = *number;
        } else if (option == "--accounts") {
            accounts = argv[i];
        } else if (option == "--fault") {
            auto fault = parseFault(value);
            if (!fault)
                return usage();
            faults.push_back(std::move(*fault));
        } else if (option == "--picture-delay") {
            const auto number = parseNumber(value, kMaxMs);
            if (!number)
                return usage();
            pictureDelayMs = *number;
        } else if (option == "--password-form") {
            const auto form = parsePasswordForm(value);
            if (!form)
                return usage();
            passwordForm = *form;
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
    for (const auto& [path, fault] : faults)
        site.setFault(path, fault);
    site.setPictureDelay(pictureDelayMs);
    // The other host starts only when a page is to name it.
    if (thirdPartyContent)
        site.setThirdPartyContent(true);
    if (passwordForm != PasswordForm::Own)
        site.setPasswordForm(passwordForm);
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
