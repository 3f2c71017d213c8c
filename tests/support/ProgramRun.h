#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// How a run of a program ended: whether it ended within its limit, its exit code (-1 when it
// crashed or did not end in time) and what it printed.
struct ProgramRun {
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits for a started program to end, killed when it outlasts the limit.
inline ProgramRun finishProgram(QProcess& process, int limitMs)
{
    ProgramRun run;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        qWarning("%s did not end in time", qPrintable(process.program()));
        return run;
    }
    run.ended = true;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs the program to its end, killed when it outlasts the limit.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, int limitMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return finishProgram(process, limitMs);
}

} // namespace testsupport
