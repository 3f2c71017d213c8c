#pragma once

#include "platform/Settings.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// Points the per-user settings store at a folder of the test's own, so that no test reads or
// writes the player's real settings, and sets the game server's address in it.
class TestSettings {
public:
    explicit TestSettings(const QString& gameServerBase = QStringLiteral("http://game.test"))
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        setGameServerBase(gameServerBase);
    }

    void setGameServerBase(const QString& base)
    {
        platform::settingsFile().setValue(platform::GameServerBaseSetting.key, base);
    }

    // The hosts beyond the game's own that the views may reach (Settings/AllowedHosts).
    void setAllowedHosts(const QString& hosts)
    {
        platform::settingsFile().setValue(platform::AllowedHostsSetting.key, hosts);
    }

    void removeGameServerBase()
    {
        platform::settingsFile().remove(platform::GameServerBaseSetting.key);
    }

private:
    QTemporaryDir dir_;
};
