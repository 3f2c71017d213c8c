#include "shell/Program.h"
#include "shell/frmSplash.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pawtend"));
    QCoreApplication::setApplicationName(QStringLiteral("Pawtend"));
    program().frmSplash().show();
    return app.exec();
}
