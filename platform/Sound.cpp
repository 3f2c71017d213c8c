#include "Sound.h"

#include "ResourcePath.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

namespace {

// Each sound gets its own effect object, which goes once it has played or failed to load.
class DesktopSoundPlayer : public SoundPlayer {
public:
    void playAsync(const QString& file) override
    {
        const QString path = findResource(file);
        if (path.isEmpty())
            return;
        auto* effect = new QSoundEffect(QCoreApplication::instance());
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Error)
                effect->deleteLater();
        });
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();
    }
};

SoundPlayer* replacement = nullptr;

} // namespace

SoundPlayer& SoundPlayer::current()
{
    static DesktopSoundPlayer desktop;
    return replacement ? *replacement : desktop;
}

void SoundPlayer::replace(SoundPlayer* player)
{
    replacement = player;
}

} // namespace platform
