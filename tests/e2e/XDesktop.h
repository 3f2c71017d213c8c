#pragma once

// What the X server and its window manager make of the program's windows, asked of the server
// itself rather than of Qt's idea of them: where a window and its frame really stand, whether the
// manager keeps it, how the windows are stacked; and the player's ways of acting on windows
// through the manager (activating one, pressing Alt+F4).

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

class XDesktop {
public:
    XDesktop()
        : connection_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection())
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root)
    {
    }

    // A window manager has taken the display (it announces itself on the root window).
    bool windowManagerRunning() const { return !windowList("_NET_SUPPORTING_WM_CHECK").isEmpty(); }

    // The window's outermost window under the root: the frame the manager put round it, or the
    // window itself when nothing did.
    xcb_window_t outermost(const QWidget& widget) const
    {
        xcb_window_t window = xcb_window_t(widget.winId());
        for (;;) {
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree || tree->parent == root_ || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
    }

    // Where a window stands on the desktop, frame included.
    QRect outerGeometry(const QWidget& widget) const { return geometryOnRoot(outermost(widget)); }
    // Where the window's own area stands on the desktop, without the frame.
    QRect innerGeometry(const QWidget& widget) const
    {
        return geometryOnRoot(xcb_window_t(widget.winId()));
    }

    // The window is mapped: drawn on the desktop wherever it stands.
    bool isMapped(const QWidget& widget) const
    {
        if (!widget.testAttribute(Qt::WA_WState_Created))
            return false;
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, xcb_window_t(widget.winId())),
            nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window manager keeps the window, and has put a frame with a title bar round it.
    bool isManagedWithFrame(const QWidget& widget) const
    {
        const xcb_window_t window = xcb_window_t(widget.winId());
        if (!windowList("_NET_CLIENT_LIST").contains(window))
            return false;
        const QRect outer = outerGeometry(widget);
        const QRect inner = innerGeometry(widget);
        return outer.contains(inner) && outer.top() < inner.top();
    }

    // Whether upper stands above lower in the real stacking of the desktop's windows.
    bool isAbove(const QWidget& upper, const QWidget& lower) const
    {
        const QList<xcb_window_t> order = rootChildrenBottomToTop();
        return order.indexOf(outermost(upper)) > order.indexOf(outermost(lower));
    }

    // The window the manager counts as active.
    bool isActive(const QWidget& widget) const
    {
        const QList<xcb_window_t> active = windowList("_NET_ACTIVE_WINDOW");
        return !active.isEmpty() && active.first() == xcb_window_t(widget.winId());
    }

    // The player activates the window (a click on it, or the task bar) and presses keys, such as
    // "alt+F4", which the manager's own key bindings get first. False if xdotool fails or hangs.
    static bool activateAndPress(const QWidget& widget, const QString& keys)
    {
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                        QString::number(widget.winId()), QStringLiteral("key"),
                        QStringLiteral("--clearmodifiers"), keys});
    }
    static bool activate(const QWidget& widget)
    {
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                        QString::number(widget.winId())});
    }

    // A window drawn on the desktop: its title, and where it stands (frame not included).
    struct ShownWindow {
        QString title;
        QRect geometry;
    };

    // The windows of process pid that are drawn on the desktop now, wherever they stand and
    // whether the manager keeps them (under its frames) or not.
    QList<ShownWindow> shownWindowsOf(qint64 pid) const
    {
        QList<ShownWindow> shown;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
        QList<xcb_window_t> windows = rootChildrenBottomToTop();
        // The manager's frames hold the windows it keeps, one level down.
        for (const xcb_window_t frame : rootChildrenBottomToTop())
            windows.append(children(frame));
        for (const xcb_window_t window : std::as_const(windows)) {
            const QByteArray owner = property(window, pidAtom, XCB_ATOM_CARDINAL);
            if (owner.size() != 4 || *reinterpret_cast<const quint32*>(owner.constData()) != pid)
                continue;
            const Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, window), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                shown.append({QString::fromUtf8(property(window, nameAtom, atom("UTF8_STRING"))),
                              geometryOnRoot(window)});
        }
        return shown;
    }

private:
    struct FreeReply {
        void operator()(void* reply) const { std::free(reply); }
    };
    template <class T>
    using Reply = std::unique_ptr<T, FreeReply>;

    static bool xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QRect geometryOnRoot(xcb_window_t window) const
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
        if (!geometry || !origin)
            return {};
        // The border the server draws round a window is part of what the player sees.
        const int border = geometry->border_width;
        return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
    }

    QList<xcb_window_t> rootChildrenBottomToTop() const { return children(root_); }

    xcb_atom_t atom(const char* name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 1, uint16_t(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        if (name == XCB_NONE)
            return {};
        const Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
        if (!value)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())),
                          xcb_get_property_value_length(value.get()));
    }

    QList<xcb_window_t> children(xcb_window_t window) const
    {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        return QList<xcb_window_t>(first, first + xcb_query_tree_children_length(tree.get()));
    }

    // A property of the root window that lists windows.
    QList<xcb_window_t> windowList(const char* property) const
    {
        const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 1, uint16_t(qstrlen(property)), property),
            nullptr));
        if (!atom || atom->atom == XCB_NONE)
            return {};
        const Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, root_, atom->atom, XCB_ATOM_WINDOW, 0, 4096),
            nullptr));
        if (!value || value->format != 32)
            return {};
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(value.get()));
        return QList<xcb_window_t>(windows,
                                   windows + xcb_get_property_value_length(value.get()) / 4);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// No part of the rectangle lies on any screen.
inline bool offEveryScreen(const QRect& rect)
{
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(rect))
            return false;
    }
    return !rect.isEmpty();
}

} // namespace testsupport
