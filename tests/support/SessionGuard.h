#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

// Tests that remember an account write to the session's secret store. They run only inside the
// throw-away session of scripts/test-session (its own home, bus and keyring), so that a test run
// from a player's desktop never touches the player's remembered password.
inline bool inThrowAwaySession()
{
    return QDir::homePath().contains(QLatin1String("/pawtend-session."));
}

#define REQUIRE_THROW_AWAY_SESSION()                                                               \
    do {                                                                                           \
        if (!testsupport::inThrowAwaySession())                                                    \
            QSKIP("writes the secret store: run under scripts/test-session");                      \
    } while (false)

// Points the per-user settings file at a folder of the test's own for as long as it lives.
class OwnSettingsFolder {
public:
    OwnSettingsFolder()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
