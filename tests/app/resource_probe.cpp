// Prints, one line each, where the program that runs it finds the resources named on its command
// line (an empty line for one it does not find). The install test places it beside the installed
// program, so it looks exactly where that program looks.
#include "platform/ResourcePath.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList names = app.arguments().mid(1);
    for (const QString& name : names)
        out << platform::findResource(name) << '\n';
    return 0;
}
