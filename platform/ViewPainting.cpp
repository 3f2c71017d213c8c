#include "platform/ViewPainting.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace platform {

void paintViewsInSoftware()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine expects this before the application starts, whichever renderer paints.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace platform
