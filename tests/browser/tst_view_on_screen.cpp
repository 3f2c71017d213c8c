// What a browser view shows on the screen, read back from the X server: the pixels the
// player sees, whichever way the engine and the view paint them. A view that loads its page
// but shows nothing, or an empty frame, fails here and nowhere else.

#include "tests/support/ViewTestSupport.h"

#include "browser/WebEngineBrowserView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <httplib.h>
#include <thread>

namespace {

constexpr QRgb PageColour = 0x2e8b57;
constexpr QRgb BlockColour = 0xff8c00;

// A page in two colours: an orange block at (40, 30), 120 × 80, on a green ground. Served over
// HTTP: the views take no document off the network for a page.
const QString Page =
    QStringLiteral("<html><body style='margin:0;background:#") + QString::number(PageColour, 16)
    + QStringLiteral("'><div style='position:absolute;left:40px;top:30px;width:120px;height:80px;"
                     "background:#")
    + QString::number(BlockColour, 16) + QStringLiteral("'></div></body></html>");

bool near(QRgb seen, QRgb wanted)
{
    return std::abs(qRed(seen) - qRed(wanted)) <= 8 && std::abs(qGreen(seen) - qGreen(wanted)) <= 8
           && std::abs(qBlue(seen) - qBlue(wanted)) <= 8;
}

} // namespace

class tst_view_on_screen : public testsupport::ViewTestCase {
    Q_OBJECT
private slots:
    void pageShowsInTheWindow();
};

void tst_view_on_screen::pageShowsInTheWindow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("reads the screen back from an X server");
    testsupport::useFreshBrowserData();
    httplib::Server server;
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(Page.toStdString(), "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    QVERIFY(port > 0);
    std::thread serving([&server] { server.listen_after_bind(); });
    const auto stopServing = qScopeGuard([&] {
        server.stop();
        serving.join();
    });
    browser::WebEngineBrowserView view;
    view.setGeometry(100, 100, 320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(testsupport::navigateAndWait(view, QStringLiteral("http://127.0.0.1:%1/").arg(port)));

    // Points of the block, its edges and the ground around it, in the view's own pixels.
    struct Probe {
        QPoint point;
        QRgb colour;
    };
    const Probe probes[] = {
        {{100, 70}, BlockColour}, {{41, 31}, BlockColour},  {{158, 108}, BlockColour},
        {{38, 70}, PageColour},   {{100, 28}, PageColour},  {{162, 70}, PageColour},
        {{5, 5}, PageColour},     {{314, 194}, PageColour},
    };
    QString mismatch;
    const auto screenShows = [&] {
        // Grabbing the screen's root window reads what the X server shows, not the widget.
        const QPoint origin = view.mapToGlobal(QPoint(0, 0));
        const QImage shot = view.screen()
                                ->grabWindow(0, origin.x(), origin.y(), view.width(), view.height())
                                .toImage();
        for (const Probe& probe : probes) {
            const QRgb seen = shot.pixel(probe.point);
            if (!near(seen, probe.colour)) {
                mismatch = QStringLiteral("at (%1, %2) the screen shows #%3, the page #%4")
                               .arg(probe.point.x())
                               .arg(probe.point.y())
                               .arg(seen & 0xffffff, 6, 16, QLatin1Char('0'))
                               .arg(probe.colour, 6, 16, QLatin1Char('0'));
                return false;
            }
        }
        return true;
    };
    // The frame reaches the screen a little after the load has finished.
    QTRY_VERIFY2_WITH_TIMEOUT(screenShows(), qPrintable(mismatch), testsupport::pageLoadTimeoutMs);
}

QTEST_MAIN(tst_view_on_screen)
#include "tst_view_on_screen.moc"
