// Plays the buttons' sounds and quits after the milliseconds its argument gives, as a player who
// clicks and presses Exit at once: the process must end, whatever the sounds are doing.
#include "desktop/Sound.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int quitAfterMs = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    desktop::SoundPlayer::current().playAsync(QStringLiteral(".\\resources\\click.wav"));
    desktop::SoundPlayer::current().playAsync(QStringLiteral(".\\resources\\over.wav"));
    QTimer::singleShot(quitAfterMs / 2, [] {
        desktop::SoundPlayer::current().playAsync(QStringLiteral(".\\resources\\click.wav"));
    });
    QTimer::singleShot(quitAfterMs, &app, &QCoreApplication::quit);
    return app.exec();
}
