#include "platform/StopSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int Caught[] = {SIGTERM, SIGINT};

// The write end for the handler; a handler may touch nothing but such a plain value.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void writeSignalToPipe(int signal)
{
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds requests enough to stop; dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls elsewhere in the program go on as if nothing had happened.
    action.sa_flags = SA_RESTART;
    for (int signal : Caught)
        sigaction(signal, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(writeEnd == -1);
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("cannot watch for stop signals: no pipe");
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    setHandler(writeSignalToPipe);
}

StopSignals::~StopSignals()
{
    if (notifier_ == nullptr)
        return;
    stopWatching();
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void StopSignals::stopWatching() { setHandler(SIG_DFL); }

void StopSignals::readPipe()
{
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1)
        emit stopRequested(number);
}

QString StopSignals::nameOf(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

} // namespace platform
