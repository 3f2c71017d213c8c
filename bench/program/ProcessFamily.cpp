#include "ProcessFamily.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>

namespace bench {

namespace {

QByteArray readProcFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat after the command name, which may hold blanks and brackets:
// field 0 is the state, 1 the parent, 11 and 12 user and system time in clock ticks.
QList<QByteArray> statFields(pid_t pid)
{
    const QByteArray text = readProcFile(pid, "stat");
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

long smapsKiB(const QByteArray& rollup, const QByteArray& key)
{
    for (const QByteArray& line : rollup.split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// A mapping's first line in smaps (address range, permissions, offset, device, inode, then the
// name if it has one); the lines after it are "Key: value" fields.
bool isMappingHeader(const QList<QByteArray>& fields)
{
    return fields.size() >= 5 && fields.at(0).contains('-') && !fields.at(0).endsWith(':');
}

long* kindOf(MemoryKinds& kinds, const QByteArray& name)
{
    if (name.isEmpty() || name == "[heap]" || name.startsWith("[stack"))
        return &kinds.heapKiB;
    if (name.startsWith("/memfd:xorg"))
        return &kinds.windowBuffersKiB;
    if (name.startsWith("/dev/shm/"))
        return &kinds.engineSharedKiB;
    if (name.startsWith('/'))
        return &kinds.filesKiB;
    return &kinds.otherKiB;
}

QString engineType(pid_t pid)
{
    // The engine rewrites its processes' titles as one line of blank-separated arguments.
    const QByteArray commandLine = readProcFile(pid, "cmdline").replace('\0', ' ');
    for (const QByteArray& argument : commandLine.split(' ')) {
        if (argument.startsWith("--type="))
            return QString::fromUtf8(argument.mid(7));
    }
    return QStringLiteral("other");
}

// Each thread's time on a processor and its number of runs, from the scheduler's statistics:
// nanoseconds run, nanoseconds waited, runs.
void readThreads(pid_t pid, ProcessReading& reading)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (!schedstat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = schedstat.readAll().trimmed().split(' ');
        if (fields.size() < 3)
            continue;
        const pid_t tid = pid_t(task.toLong());
        reading.threadCpuSeconds.insert(tid, fields.at(0).toDouble() / 1e9);
        reading.threadRuns.insert(tid, fields.at(2).toLong());
    }
}

ProcessReading read(pid_t pid, const QString& role)
{
    ProcessReading reading;
    reading.pid = pid;
    reading.role = role;
    const QByteArray rollup = readProcFile(pid, "smaps_rollup");
    reading.rssKiB = smapsKiB(rollup, "Rss:");
    reading.pssKiB = smapsKiB(rollup, "Pss:");
    readThreads(pid, reading);
    return reading;
}

// Adds the page frames of a process's resident pages to frames; false when the system hides
// them. Only mappings with resident pages are looked up: the engine reserves tens of gigabytes
// of address space that it never touches.
bool addPageFrames(pid_t pid, std::unordered_set<std::uint64_t>& frames)
{
    const int pagemap =
        ::open(QStringLiteral("/proc/%1/pagemap").arg(pid).toLocal8Bit().constData(), O_RDONLY);
    if (pagemap < 0)
        return false;
    const long pageSize = sysconf(_SC_PAGESIZE);
    bool shown = true;
    std::uint64_t start = 0, end = 0;
    for (const QByteArray& line : readProcFile(pid, "smaps").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (isMappingHeader(fields)) {
            const QList<QByteArray> range = fields.at(0).split('-');
            start = range.at(0).toULongLong(nullptr, 16);
            end = range.at(1).toULongLong(nullptr, 16);
        } else if (fields.size() >= 2 && fields.at(0) == "Rss:" && fields.at(1).toLong() > 0) {
            std::vector<std::uint64_t> entries((end - start) / pageSize);
            const ssize_t bytes =
                ::pread(pagemap, entries.data(), entries.size() * sizeof(std::uint64_t),
                        off_t(start / pageSize * sizeof(std::uint64_t)));
            for (ssize_t i = 0; i < bytes / ssize_t(sizeof(std::uint64_t)); ++i) {
                constexpr std::uint64_t Present = std::uint64_t(1) << 63;
                constexpr std::uint64_t FrameBits = (std::uint64_t(1) << 55) - 1;
                if (!(entries[i] & Present))
                    continue;
                const std::uint64_t frame = entries[i] & FrameBits;
                shown = shown && frame != 0;
                frames.insert(frame);
            }
        }
    }
    ::close(pagemap);
    return shown;
}

// How much a per-thread count of after grew since before; threads that started in between
// count from zero.
template <typename Count>
Count growthSince(const std::vector<ProcessReading>& before, const ProcessReading& after,
                  QHash<pid_t, Count> ProcessReading::* counts)
{
    const auto earlier =
        std::find_if(before.begin(), before.end(),
                     [&](const ProcessReading& process) { return process.pid == after.pid; });
    Count growth = 0;
    for (auto thread = (after.*counts).cbegin(); thread != (after.*counts).cend(); ++thread)
        growth += thread.value()
                  - (earlier == before.end() ? 0 : ((*earlier).*counts).value(thread.key(), 0));
    return growth;
}

} // namespace

std::vector<ProcessReading> readProcessFamily(pid_t root)
{
    QHash<pid_t, pid_t> parents;
    for (const QString& name :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        const pid_t pid = pid_t(name.toLong());
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            parents.insert(pid, pid_t(fields.at(1).toLong()));
    }
    std::vector<ProcessReading> family{read(root, QStringLiteral("program"))};
    // Breadth first, so that every parent is read before its children.
    for (std::size_t next = 0; next < family.size(); ++next) {
        const ProcessReading parent = family[next];
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() != parent.pid)
                continue;
            const QString role = parent.role == QLatin1String("zygote") ? QStringLiteral("renderer")
                                                                        : engineType(it.key());
            family.push_back(read(it.key(), role));
        }
    }
    return family;
}

std::vector<ProcessReading> readCpuOf(const std::vector<ProcessReading>& family)
{
    std::vector<ProcessReading> readings;
    for (const ProcessReading& process : family) {
        ProcessReading reading;
        reading.pid = process.pid;
        reading.role = process.role;
        readThreads(process.pid, reading);
        readings.push_back(reading);
    }
    return readings;
}

double callingThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + time.tv_nsec / 1e9;
}

FamilyMemory familyMemory(const std::vector<ProcessReading>& family)
{
    FamilyMemory memory;
    for (const ProcessReading& process : family) {
        (process.role == QLatin1String("program") ? memory.programPssKiB : memory.enginePssKiB) +=
            process.pssKiB;
        memory.rssKiB += process.rssKiB;
        memory.renderers += process.role == QLatin1String("renderer") ? 1 : 0;
    }
    memory.processes = int(family.size());
    std::unordered_set<std::uint64_t> frames;
    bool shown = true;
    for (const ProcessReading& process : family)
        shown = addPageFrames(process.pid, frames) && shown;
    if (shown)
        memory.distinctKiB = long(frames.size() * std::size_t(sysconf(_SC_PAGESIZE)) / 1024);
    return memory;
}

MemoryKinds memoryKinds(pid_t pid)
{
    MemoryKinds kinds;
    long* kind = &kinds.otherKiB;
    for (const QByteArray& line : readProcFile(pid, "smaps").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (isMappingHeader(fields))
            kind = kindOf(kinds, fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray());
        else if (fields.size() >= 2 && fields.at(0) == "Rss:")
            *kind += fields.at(1).toLong();
    }
    return kinds;
}

double cpuSecondsBetween(const std::vector<ProcessReading>& before, const ProcessReading& after)
{
    return growthSince(before, after, &ProcessReading::threadCpuSeconds);
}

double cpuSecondsBetween(const std::vector<ProcessReading>& before,
                         const std::vector<ProcessReading>& after)
{
    double seconds = 0;
    for (const ProcessReading& process : after)
        seconds += cpuSecondsBetween(before, process);
    return seconds;
}

long runsBetween(const std::vector<ProcessReading>& before,
                 const std::vector<ProcessReading>& after)
{
    long runs = 0;
    for (const ProcessReading& process : after)
        runs += growthSince(before, process, &ProcessReading::threadRuns);
    return runs;
}

} // namespace bench
