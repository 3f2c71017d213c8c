#include "app/SettingsCheck.h"

#include "daily/ScheduledChores.h"
#include "desktop/NotificationSetting.h"
#include "game/GameServer.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "unattended/RunNotice.h"
#include "unattended/UnattendedDaily.h"

#include <QStringList>

namespace app {

namespace {

// Two short lines, all that the popup has room for: the first key, and how many more; the lines
// that name each value go to standard error.
QString popupText(const QList<platform::BadSetting>& bad)
{
    const QString first = QStringLiteral("Bad setting: %1\r\n").arg(bad.constFirst().key);
    if (bad.size() == 1)
        return first + QStringLiteral("Pawtend uses its default.");
    return first + QStringLiteral("and %1 more; defaults are used.").arg(bad.size() - 1);
}

// Nobody watches a scheduled run: the desktop tells the player why it did nothing, as it tells
// any other run's failure. The program ends right after, so the service's answer is waited for.
void tellDesktop(const QList<platform::BadSetting>& bad)
{
    QStringList lines;
    for (const platform::BadSetting& setting : bad)
        lines.append(setting.line());
    const unattended::RunNotice notice = unattended::unattendedRunNotice(
        {}, {},
        unattended::RunFailure{bad.size() == 1 ? QStringLiteral("A setting is not accepted")
                                               : QStringLiteral("Settings are not accepted"),
                               lines.join(QLatin1Char('\n'))});
    desktop::notifyDesktop(desktop::NotificationTopic::UnattendedRun, notice.summary, notice.body,
                           notice.urgency);
    desktop::flushDesktopNotifications(unattended::UnattendedDaily::NotificationAnswerLimitMs);
}

} // namespace

QList<platform::BadSetting> badSettings()
{
    QList<platform::BadSetting> bad;
    for (const platform::Setting* setting : platform::SettingsTable) {
        // An address and the chores' names are for the layers that read them to judge.
        std::optional<platform::BadSetting> problem =
            setting == &platform::GameServerBaseSetting ? game::badGameServerBase()
            : setting == &platform::DailyChoresSetting  ? daily::badScheduledChoresSetting()
                                                        : setting->bad();
        if (problem)
            bad.append(*problem);
    }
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

} // namespace app
