#pragma once

#include <QSettings>
#include <QString>
#include <optional>

namespace platform {

// The names the program goes by on the desktop, which also name its settings file
// (~/.config/Pawtend/Pawtend.conf) and its data folder.
inline const QString OrganizationName = QStringLiteral("Pawtend");
inline const QString ApplicationName = QStringLiteral("Pawtend");

// The player's settings file (the per-user store in Qt's native format), opened afresh, so that
// it reads what was written since the last opening. Every reader and writer of a setting opens it
// here.
QSettings settingsFile();

// How much of a value that is not taken the program shows: enough to recognise it by; the file
// (or the command line) has the rest.
constexpr qsizetype ShownValueLength = 80;

// A stored setting that cannot be used: its key (without the section), its value as written
// and what the key takes.
struct BadSetting {
    QString key;
    QString value;
    QString accepted;

    // One line for the player: 'Settings/PageTimeoutSeconds=abc is not accepted: a whole number
    // of seconds from 1 to 3600.' The value is shown as boundedText shows text from outside.
    QString line() const;
};

// What a key takes, and so who judges a stored value.
enum class SettingTakes {
    // Any text: its reader makes of it what it can, and never tells it as not taken.
    Text,
    // A whole number of seconds from least to most, in digits alone; empty means the fallback.
    WholeSeconds,
    // A yes-or-no word in any letter case: true, yes, on or 1; false, no, off or 0. Empty means
    // the fallback.
    Switch,
    // What readersWords says, which only the layer that reads the key can judge.
    ReadersOwn,
};

// One key of the settings file.
struct Setting {
    // Section and name, as the file has them and as the player writes them.
    QLatin1StringView key;
    SettingTakes takes = SettingTakes::Text;
    // What holds while the key is absent, as the file would hold it.
    QLatin1StringView fallback = {};
    // For a ReadersOwn key: what it takes, in the player's words.
    QLatin1StringView readersWords = {};
    // For a WholeSeconds key: the least and the most it takes.
    int least = 0;
    int most = 0;

    // The key without its section: how a bad value's line and the popup name it.
    QString name() const;
    // What the key takes, in the player's words, as a bad value's line ends; empty for Text.
    QString accepted() const;
    // The value stored now, as the player wrote it: blanks around it dropped, a value the file
    // splits at its commas joined again; empty when the key is absent.
    QString stored() const;
    // A WholeSeconds key's value: the stored seconds when it takes them, the fallback otherwise.
    int seconds() const;
    // A Switch key's value: the stored word's when it takes it, the fallback's otherwise.
    bool switchedOn() const;
    // The stored value, told as one the key does not take.
    BadSetting told() const;
    // The stored value when it is one a WholeSeconds or Switch key does not take; none when it
    // takes it, and always none for the other keys (their readers judge those).
    std::optional<BadSetting> bad() const;
};

// The table of the settings, one entry per key.

// The game server's address (game::GameServerBase). "--server" takes the same.
inline constexpr Setting GameServerBaseSetting{
    .key = QLatin1StringView("Settings/GameServerBase"),
    .takes = SettingTakes::ReadersOwn,
    .fallback = QLatin1StringView("https://www.neopets.com"),
    .readersWords = QLatin1StringView("an http or https address with a host (a port and a path may "
                                      "follow), without a user name, password, query or fragment"),
};

// The hosts beyond the game's own that the views may reach (game::allowedHosts): host names
// separated by blanks or commas.
inline constexpr Setting AllowedHostsSetting{.key = QLatin1StringView("Settings/AllowedHosts")};

// How long a game page may take to load (game::pageTimeoutSeconds). An hour at most, as a view
// counts it (browser::MaxPageTimeLimitSeconds).
inline constexpr Setting PageTimeoutSecondsSetting{
    .key = QLatin1StringView("Settings/PageTimeoutSeconds"),
    .takes = SettingTakes::WholeSeconds,
    .fallback = QLatin1StringView("30"),
    .least = 1,
    .most = 60 * 60,
};

// How long an unattended Daily To Dos run may take as a whole (game::dailyRunLimitSeconds). A
// run of every chore whose each page takes nearly the page limit still ends within the fallback;
// systemd's own 30 minutes for the service stay a backstop that is never reached.
inline constexpr Setting DailyRunLimitSecondsSetting{
    .key = QLatin1StringView("Settings/DailyRunLimitSeconds"),
    .takes = SettingTakes::WholeSeconds,
    .fallback = QLatin1StringView("900"),
    .least = 1,
    .most = 24 * 60 * 60,
};

// Whether the program may put notifications on the desktop (desktop::notificationsEnabled).
inline constexpr Setting NotificationsSetting{
    .key = QLatin1StringView("Settings/Notifications"),
    .takes = SettingTakes::Switch,
    .fallback = QLatin1StringView("true"),
};

// The chores pawtend --daily runs when its command line names none (daily::scheduledChores):
// every chore while the key is absent, none while it is empty.
inline constexpr Setting DailyChoresSetting{
    .key = QLatin1StringView("Settings/DailyChores"),
    .takes = SettingTakes::ReadersOwn,
    .fallback = QLatin1StringView("bank,mediocrity,omelette,excitement,springs,shrine,fruitmachine,"
                                  "till"),
    .readersWords = QLatin1StringView("chores' short names (bank, mediocrity, omelette, "
                                      "excitement, springs, shrine, fruitmachine, till) separated "
                                      "by commas"),
};

// The remembered account (account::AccountSettings); its password is kept in the secret store,
// never here.
inline constexpr Setting UsernameSetting{.key = QLatin1StringView("Userinformation/Username")};
inline constexpr Setting RememberSetting{.key = QLatin1StringView("Userinformation/Remember")};

// Every entry above, in the order the program tells bad values in.
inline constexpr const Setting* SettingsTable[] = {
    &GameServerBaseSetting,     &AllowedHostsSetting,
    &PageTimeoutSecondsSetting, &DailyRunLimitSecondsSetting,
    &NotificationsSetting,      &DailyChoresSetting,
    &UsernameSetting,           &RememberSetting,
};

} // namespace platform
