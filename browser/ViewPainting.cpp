#include "browser/ViewPainting.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace browser {

namespace {

// Which OpenGL the X11 platform plugin loads; "none" loads none. Read once, when the
// application object is built.
constexpr char XcbOpenGlVariable[] = "QT_XCB_GL_INTEGRATION";

} // namespace

void paintViewsInSoftware()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine expects this before the application starts, whichever renderer paints.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Nothing paints with OpenGL now, yet the shared context the engine asks for would load the
    // system's OpenGL driver all the same (a fifth of the program's memory with a software
    // one). Without the plugin's OpenGL that context is never made and nothing misses it. A
    // choice the player made in the environment stands.
    if (!qEnvironmentVariableIsSet(XcbOpenGlVariable))
        qputenv(XcbOpenGlVariable, "none");
}

} // namespace browser
