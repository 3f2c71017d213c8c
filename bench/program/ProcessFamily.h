#pragma once

#include <QHash>
#include <QString>

#include <sys/types.h>
#include <vector>

// What a program and the browser engine's processes below it use, read from /proc.
namespace bench {

struct ProcessReading {
    pid_t pid = 0;
    // "program" for the root, the engine's process type (--type=) for the processes it
    // started, "renderer" for those its zygote forked (they keep the zygote's command line).
    QString role;
    long rssKiB = 0;
    // Proportional share: each shared page counted once over all processes that map it, so
    // the readings of a family add up to the memory it really holds.
    long pssKiB = 0;
    // Time on a processor so far of each thread, from the scheduler's own nanosecond count:
    // the user and system times of /proc/<pid>/stat are sampled at the clock tick, and a
    // program that wakes briefly many times a second gets charged whole ticks now and then.
    QHash<pid_t, double> threadCpuSeconds;
    // How many times so far the scheduler put each thread on a processor: every wake-up counts
    // one, however busy the machine is, while the time a wake-up costs grows with the load.
    QHash<pid_t, long> threadRuns;
};

// root and every process below it, root first.
std::vector<ProcessReading> readProcessFamily(pid_t root);

// The same processes read again for their threads' CPU time only (their memory is left empty),
// in the same order. Cheap enough for the end of a measured time: the reading runs on the
// measuring program's own thread, and scanning every process of the machine for the family
// or reading its memory maps would be charged to it as the program's own work.
std::vector<ProcessReading> readCpuOf(const std::vector<ProcessReading>& family);

// Times the family's threads were put on a processor between two readings (see threadRuns).
long runsBetween(const std::vector<ProcessReading>& before,
                 const std::vector<ProcessReading>& after);

// The calling thread's time on a processor so far. /proc counts a thread's time when the
// scheduler takes it off the processor or at a clock tick, so there a running thread reading
// its own count sees it up to a tick (4 ms here) behind; this count is exact.
double callingThreadCpuSeconds();

struct FamilyMemory {
    // Every physical page that a process of the family maps, counted once however many of them
    // map it: what the family holds in memory, unaffected by other programs that share its
    // libraries. -1 where the system does not tell page frames (reading them needs root).
    long distinctKiB = -1;
    long programPssKiB = 0;
    long enginePssKiB = 0;
    long rssKiB = 0; // plain sum of resident sizes, shared pages counted in every process
    int renderers = 0;
    int processes = 0;
    long totalPssKiB() const { return programPssKiB + enginePssKiB; }
};

FamilyMemory familyMemory(const std::vector<ProcessReading>& family);

// A process's resident memory by what holds it, to tell which part grows: the code and data of
// libraries, the heap, the window back buffers it shares with the X server, and the pages it
// shares with the engine's other processes (the rendered page tiles). Reads the whole memory
// map, so it is kept out of readProcessFamily, which the idle benchmark calls.
struct MemoryKinds {
    long filesKiB = 0;         // libraries and other mapped files
    long heapKiB = 0;          // anonymous memory: malloc's arenas and large blocks, stacks
    long windowBuffersKiB = 0; // shared memory with the X server (/memfd:xorg)
    long engineSharedKiB = 0;  // shared memory of the engine's processes (/dev/shm)
    long otherKiB = 0;
};

MemoryKinds memoryKinds(pid_t pid);

// CPU time the family used between two readings, threads and processes that started in
// between included (those that ended in between are missed).
double cpuSecondsBetween(const std::vector<ProcessReading>& before,
                         const std::vector<ProcessReading>& after);

// The same for the one process of after with the given pid.
double cpuSecondsBetween(const std::vector<ProcessReading>& before, const ProcessReading& after);

} // namespace bench
