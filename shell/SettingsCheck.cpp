#include "shell/SettingsCheck.h"

#include "game/GameServer.h"
#include "platform/NotificationSetting.h"
#include "shell/Program.h"
#include "shell/RunNotice.h"
#include "shell/UnattendedDaily.h"
#include "shell/frmmsg.h"

#include <QStringList>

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

// Nobody watches a scheduled run: the desktop tells the player why it did nothing, as it tells
// any other run's failure. The program ends right after, so the service's answer is waited for.
void tellDesktop(const QList<platform::BadSetting>& bad)
{
    QStringList lines;
    for (const platform::BadSetting& setting : bad)
        lines.append(setting.line());
    const RunNotice notice = unattendedRunNotice(
        {}, {},
        RunFailure{bad.size() == 1 ? QStringLiteral("A setting is not accepted")
                                   : QStringLiteral("Settings are not accepted"),
                   lines.join(QLatin1Char('\n'))});
    platform::notifyDesktop(platform::DesktopNotifications::Topic::UnattendedRun, notice.summary,
                            notice.body, notice.urgency);
    platform::desktopNotifications().flush(UnattendedDaily::NotificationAnswerLimitMs);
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
    if (unattended) {
        tellDesktop(bad);
        return false;
    }
    program().frmmsg().showmsg(popupText(bad));
    return true;
}

} // namespace shell
