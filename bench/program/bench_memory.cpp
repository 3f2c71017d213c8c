// The program's whole memory with every automation window created, each with a page of the
// local game site loaded: the program's own process and the browser engine's processes below
// it, each physical page counted once (reading page frames needs root; elsewhere the
// proportional shares, PSS, stand in). Each process's memory is also shown by kind (libraries,
// heap, window back buffers, the engine's shared memory) next to the windows shown and their
// sizes, which decide the back buffers and the bitmaps of the views.
//
// Needs a display:
//   scripts/test-session build/bench/program/bench_memory [--engine-defaults] [--opengl-painting]
// To compare: --engine-defaults leaves out the program's engine switches (one renderer process
// per view instead of one per site, the script engine's default heap); --opengl-painting paints
// the views with Qt Quick's OpenGL renderer instead of its software one, which on a machine
// without a graphics chip brings the software OpenGL driver and the views' buffers.

#include "LocalProgram.h"
#include "ProcessFamily.h"

#include "account/frmcheckacc.h"
#include "account/frmlog2.h"
#include "browser/BrowserView.h"
#include "browser/EngineCommandLine.h"
#include "daily/frmdaily.h"
#include "platform/Wait.h"
#include "shell/Program.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "tools/frmrandom.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int GiveUpAfterMs = 120000;
constexpr int SettleMs = 3000;
constexpr double TargetMB = 250; // at most, as docs/performance.md sets it

// Opens a window as the player does and loads one page of the site into its view.
bool openWithPage(QWidget& window, const QString& address)
{
    window.show();
    auto* view = window.findChild<browser::BrowserView*>();
    if (!view)
        return false;
    bool loaded = false;
    const QMetaObject::Connection connection =
        QObject::connect(view, &browser::BrowserView::DocumentComplete, [&] { loaded = true; });
    view->Navigate(address);
    const bool waited = platform::waitUntil(view, [&] { return loaded; });
    QObject::disconnect(connection);
    return waited;
}

double mb(long kib)
{
    return kib * 1024.0 / 1e6; // decimal megabytes, as the target is given
}

} // namespace

int main(int argc, char* argv[])
{
    const bool engineDefaults = bench::hasOption(argc, argv, "--engine-defaults");
    const bool openGlPainting = bench::paintViews(argc, argv);
    browser::EngineCommandLine commandLine(argc, argv, bench::engineSwitches(engineDefaults));
    QApplication app(commandLine.argc(), commandLine.argv());
    QTimer::singleShot(GiveUpAfterMs, [] {
        std::fprintf(stderr, "bench_memory: no end after %d s\n", GiveUpAfterMs / 1000);
        std::_Exit(1);
    });

    bench::LocalProgram local;
    if (!local.start() || !local.startUpLoggedIn()) {
        std::fprintf(stderr,
                     "bench_memory: the local game site did not start or the login failed\n");
        return 1;
    }
    // The login and account check windows have their pages; the other four get one each.
    const bool opened =
        openWithPage(program().frmdaily(), local.pageAddress(QStringLiteral("/bank.phtml")))
        && openWithPage(program().frmcheap(),
                        local.pageAddress(QStringLiteral("/market.phtml?type=wizard")))
        && openWithPage(program().frmmoney2(),
                        local.pageAddress(QStringLiteral("/donations.phtml")))
        && openWithPage(program().frmrandom(), local.pageAddress(QStringLiteral("/objects.phtml")));
    if (!opened) {
        std::fprintf(stderr, "bench_memory: a window's page did not load\n");
        return 1;
    }
    bench::runFor(SettleMs);

    const std::vector<bench::ProcessReading> family = bench::readProcessFamily(getpid());
    const bench::FamilyMemory memory = bench::familyMemory(family);
    std::printf("Memory with all six automation windows open, each with a page loaded (%s%s)\n",
                engineDefaults ? "without the program's engine switches" : "as the program runs",
                openGlPainting ? ", views painted with OpenGL" : "");
    // Where the resident memory sits: the window sizes decide the back buffers and the
    // bitmaps each shown view keeps on the heap.
    std::printf("| %-10s | %8s | %10s | %10s | %10s | %10s | %10s | %10s |\n", "process", "pid",
                "RSS", "PSS", "files", "heap", "X buffers", "engine shm");
    std::printf("|------------|----------|------------|------------|------------|------------|-----"
                "-------|------------|\n");
    for (const bench::ProcessReading& process : family) {
        const bench::MemoryKinds kinds = bench::memoryKinds(process.pid);
        std::printf(
            "| %-10s | %8d | %6.1f MB | %6.1f MB | %6.1f MB | %6.1f MB | %6.1f MB | %6.1f MB |\n",
            qPrintable(process.role), int(process.pid), mb(process.rssKiB), mb(process.pssKiB),
            mb(kinds.filesKiB), mb(kinds.heapKiB), mb(kinds.windowBuffersKiB),
            mb(kinds.engineSharedKiB));
    }
    std::printf("windows shown:");
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            std::printf(
                " %s %dx%d%s", window->metaObject()->className(), window->width(), window->height(),
                window->geometry().intersects(window->screen()->geometry()) ? ""
                                                                            : " (out of sight)");
    }
    std::printf("\n");
    std::printf("renderer processes: %d\n", memory.renderers);
    std::printf("PSS: program %.1f MB, engine %.1f MB, together %.1f MB (shares of libraries that\n"
                "     other programs on the machine map too are left to those programs)\n",
                mb(memory.programPssKiB), mb(memory.enginePssKiB), mb(memory.totalPssKiB()));
    std::printf("summed RSS (shared pages counted in each process): %.1f MB\n", mb(memory.rssKiB));
    // The distinct pages are the family's whole memory; PSS stands in where they are hidden.
    const bool distinct = memory.distinctKiB >= 0;
    const double total = mb(distinct ? memory.distinctKiB : memory.totalPssKiB());
    std::printf("total memory (%s): %.1f MB (target: at most %.0f MB: %s)\n",
                distinct ? "distinct resident pages" : "PSS, page frames hidden", total, TargetMB,
                total <= TargetMB ? "met" : "NOT met");
    program().reset();
    return 0;
}
