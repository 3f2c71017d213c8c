#include "shell/SettingsCheck.h"

#include "game/GameServer.h"
#include "platform/NotificationSetting.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

namespace shell {

namespace {

// Two short lines, all that the popup has room for; the lines that name each value go to
// standard error.
QString popupText(const QList<platform::BadSetting>& bad)
{
    if (bad.size() == 1)
        return QStringLiteral("Setting %1 is not accepted;\r\nits default stands in for it.")
            .arg(bad.constFirst().key);
    return QStringLiteral("%1 settings are not accepted;\r\ntheir defaults stand in for them.")
        .arg(bad.size());
}

} // namespace

QList<platform::BadSetting> badSettings()
{
    QList<platform::BadSetting> bad = game::badSiteSettings();
    if (std::optional<platform::BadSetting> notifications = platform::badNotificationSetting())
        bad.append(*notifications);
    return bad;
}

bool tellBadSettings(bool unattended, QTextStream& err)
{
    const QList<platform::BadSetting> bad = badSettings();
    for (const platform::BadSetting& setting : bad)
        err << QStringLiteral("pawtend: ") << setting.line() << Qt::endl;
    if (bad.isEmpty())
        return true;
    if (unattended)
        return false;
    program().frmmsg().showmsg(popupText(bad));
    return true;
}

} // namespace shell
