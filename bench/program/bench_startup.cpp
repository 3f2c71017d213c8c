// The time from starting the real program to its splash on screen: mapped by the X server, and
// painted (its white panel showing). Each run starts the program with a home folder of its own
// (no settings, no browser data) and ends it once the splash is painted.
//
// Needs a display:  scripts/test-session build/bench/program/bench_startup [--runs N]
//                    [--program PATH]

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <vector>

namespace {

constexpr int GiveUpAfterMs = 30000;
// A square of the splash's white panel, inside its thin black frame and clear of any text.
constexpr int PanelX = 5, PanelY = 5, PanelSide = 8;

struct Startup {
    double mappedMs = 0;
    double paintedMs = 0;
};

class Display {
public:
    Display()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Every window mapped on the screen, whoever maps it.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = atom("_NET_WM_PID");
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    bool ok() const { return !xcb_connection_has_error(connection_); }

    // The next window that the process maps, or nothing once the time is up.
    std::optional<xcb_window_t> waitForMap(qint64 pid, const QElapsedTimer& clock)
    {
        while (clock.elapsed() < GiveUpAfterMs) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
                ::poll(&ready, 1, 100);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            if (!mapped)
                continue;
            if (const auto own = ownWindowIn(window, pid))
                return own;
        }
        return std::nullopt;
    }

    // Whether the sample square of the window shows the splash's white panel yet.
    bool showsPanel(xcb_window_t window)
    {
        xcb_get_image_reply_t* image =
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                              PanelX, PanelY, PanelSide, PanelSide, ~0u),
                                nullptr);
        if (!image)
            return false;
        const uint8_t* pixels = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        // 32 bits a pixel, blue, green, red, unused: white where the first three are full.
        bool white = length >= PanelSide * PanelSide * 4;
        for (int i = 0; white && i + 3 < length; i += 4)
            white = pixels[i] == 0xff && pixels[i + 1] == 0xff && pixels[i + 2] == 0xff;
        std::free(image);
        return white;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // The window itself when the process owns it; under a window manager, what is mapped on the
    // screen is the manager's frame, and the process's own window is a child of it.
    std::optional<xcb_window_t> ownWindowIn(xcb_window_t window, qint64 pid)
    {
        if (ownerPid(window) == pid)
            return window;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (!tree)
            return std::nullopt;
        std::optional<xcb_window_t> own;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; !own && i < xcb_query_tree_children_length(tree); ++i) {
            if (ownerPid(children[i]) == pid)
                own = children[i];
        }
        std::free(tree);
        return own;
    }

    qint64 ownerPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

// The program's environment for one run: this one's, with a fresh home and XDG folders.
QProcessEnvironment freshHome(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    return environment;
}

std::optional<Startup> startOnce(Display& display, const QString& programPath)
{
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(freshHome(home));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    program.start(programPath, {});
    if (!program.waitForStarted())
        return std::nullopt;
    std::optional<Startup> startup;
    if (const auto splash = display.waitForMap(program.processId(), clock)) {
        const double mapped = clock.nsecsElapsed() / 1e6;
        while (clock.elapsed() < GiveUpAfterMs && !display.showsPanel(*splash))
            ::poll(nullptr, 0, 1);
        if (clock.elapsed() < GiveUpAfterMs)
            startup = Startup{mapped, clock.nsecsElapsed() / 1e6};
    }
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    program.waitForFinished();
    return startup;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The value after `name` on the command line, or null.
const char* optionValue(int argc, char* argv[], const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    const char* runsValue = optionValue(argc, argv, "--runs");
    const int runs = runsValue ? std::max(1, std::atoi(runsValue)) : 5;
    // Another build's program (an earlier commit's) is timed by the same measurement.
    const char* programValue = optionValue(argc, argv, "--program");
    const QString programPath =
        QString::fromLocal8Bit(programValue ? programValue : PAWTEND_PROGRAM);
    Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "bench_startup: no display\n");
        return 1;
    }
    std::vector<double> mapped, painted;
    std::printf("Start to splash, %d runs of %s\n", runs, qPrintable(programPath));
    std::printf("| %-4s | %10s | %10s |\n", "run", "mapped", "painted");
    std::printf("|------|------------|------------|\n");
    for (int run = 1; run <= runs; ++run) {
        const std::optional<Startup> startup = startOnce(display, programPath);
        if (!startup) {
            std::fprintf(stderr, "bench_startup: no splash within %d s\n", GiveUpAfterMs / 1000);
            return 1;
        }
        std::printf("| %-4d | %7.1f ms | %7.1f ms |\n", run, startup->mappedMs, startup->paintedMs);
        mapped.push_back(startup->mappedMs);
        painted.push_back(startup->paintedMs);
    }
    std::printf("start to splash on screen (median): mapped %.1f ms, painted %.1f ms\n",
                median(mapped), median(painted));
    return 0;
}
