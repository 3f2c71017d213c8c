// How long one full repaint of the Daily To Dos window's 249 x 25 "Start Now!" button takes, at
// rest and under the pointer, next to a QPushButton of the same size and caption painted by the
// Fusion style. The XP button should take no longer than the Fusion push button.
//
// Run: bench_xpbutton_repaint [repaints per sample]   (offscreen unless QT_QPA_PLATFORM says
// otherwise) Build with -DCMAKE_BUILD_TYPE=Release to compare: Qt's style is always optimised.
#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int Samples = 15;

// The median time of one repaint in microseconds, over several samples of `repaints` each.
double microsecondsPerRepaint(int repaints, const std::function<void()>& repaint)
{
    for (int i = 0; i < repaints / 10 + 1; ++i)
        repaint(); // warm caches and glyphs
    std::vector<double> samples;
    for (int s = 0; s < Samples; ++s) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repaints; ++i)
            repaint();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0 / repaints);
    }
    std::nth_element(samples.begin(), samples.begin() + Samples / 2, samples.end());
    return samples[Samples / 2];
}

void pointerOver(QWidget* widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, inside, widget->mapToGlobal(inside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repaints = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;

    QWidget window;
    window.setFont(QFont(QStringLiteral("Arial"), 9));
    xpbutton::XpBs* xp =
        xpbutton::loadButton(&window, QStringLiteral("frmdaily"), QStringLiteral("XpBs1"));
    QPushButton push(QStringLiteral("Start Now!"), &window);
    push.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    push.setGeometry(xp->geometry().translated(0, 40));
    push.setAttribute(Qt::WA_Hover);
    window.resize(300, 320);
    window.show();

    QImage target(xp->size(), QImage::Format_RGB32);
    const auto repaintXp = [&] {
        xp->Refresh();
        xp->render(&target);
    };
    const auto repaintPush = [&] { push.render(&target); };

    const double xpRest = microsecondsPerRepaint(repaints, repaintXp);
    const double pushRest = microsecondsPerRepaint(repaints, repaintPush);
    pointerOver(xp);
    push.setAttribute(Qt::WA_UnderMouse);
    const double xpHot = microsecondsPerRepaint(repaints, repaintXp);
    const double pushHot = microsecondsPerRepaint(repaints, repaintPush);

    QTextStream out(stdout);
    out << "One full repaint of the 249 x 25 \"Start Now!\" button (median of " << Samples << " x "
        << repaints << " repaints)\n";
    const QString buildType = QStringLiteral(PAWTEND_BUILD_TYPE);
    out << "Button code built: "
        << (buildType.isEmpty() ? QStringLiteral("without a build type (unoptimised)") : buildType)
        << "\n\n";
    out << qSetFieldWidth(20) << Qt::left << "state" << qSetFieldWidth(14) << Qt::right
        << "XpBs (us)"
        << "Fusion (us)" << "XpBs/Fusion" << qSetFieldWidth(0) << "\n";
    const auto row = [&](const char* state, double xpTime, double pushTime) {
        out << qSetFieldWidth(20) << Qt::left << state << qSetFieldWidth(14) << Qt::right
            << Qt::fixed << qSetRealNumberPrecision(2) << xpTime << pushTime << xpTime / pushTime
            << qSetFieldWidth(0) << "\n";
    };
    row("at rest", xpRest, pushRest);
    row("under the pointer", xpHot, pushHot);
    const bool met = xpRest <= pushRest && xpHot <= pushHot;
    out << "\nTarget (XpBs no slower than Fusion): " << (met ? "met" : "NOT met") << "\n";
    return 0;
}
