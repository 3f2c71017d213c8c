#include "desktop/Sound.h"

#include "desktop/ServiceSlot.h"
#include "platform/ResourcePath.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <map>

namespace desktop {

namespace {

// One effect per sound file, kept for the run: playing it again restarts it, and a file that
// cannot be played simply stays silent.
class DesktopSoundPlayer : public SoundPlayer {
public:
    void playAsync(const QString& file) override
    {
        const QString path = platform::findResource(file);
        if (path.isEmpty())
            return;
        QPointer<QSoundEffect>& effect = effects_[path];
        if (!effect) {
            // The application owns the effects, so they go before it does.
            effect = new QSoundEffect(QCoreApplication::instance());
            effect->setSource(QUrl::fromLocalFile(path));
        }
        effect->play();
    }

private:
    std::map<QString, QPointer<QSoundEffect>> effects_;
};

} // namespace

SoundPlayer& SoundPlayer::current()
{
    return serviceSlot<SoundPlayer, DesktopSoundPlayer>().current();
}

void SoundPlayer::replace(SoundPlayer* replacement)
{
    serviceSlot<SoundPlayer, DesktopSoundPlayer>().replace(replacement);
}

} // namespace desktop
