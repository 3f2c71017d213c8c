#!/usr/bin/env bash
# Builds the Debian package as a newcomer does, with scripts/package from an empty build folder
# (a package made in a build tree that holds everything would hide a file the script never
# builds), unpacks it and checks what a player's machine gets: the program under /usr that answers --version, its resources,
# desktop entry, icons, manual page, completions and papers, the user units that run the Daily
# To Dos every morning, and the packages it depends on: those dpkg-shlibdeps read from the
# program and those the build names. (tst_package_lint.sh holds it to Debian's rules.)
#
# usage: tst_package.sh <source dir>; with PAWTEND_PACKAGE_FROM set, the package is made from
# that build folder instead.
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/../support/ScriptChecks.sh"

if [ -n "${PAWTEND_PACKAGE_FROM:-}" ]; then
    # A second release's run packages its whole build: the newcomer's way, from an empty build
    # folder, is the first release's to check, and would build everything again.
    build_package "$PAWTEND_PACKAGE_FROM"
else
    PAWTEND_BUILD_DIR="$scratch/build" "$source_dir/scripts/package" > "$scratch/package.log" 2>&1 \
        || { tail -n 40 "$scratch/package.log"; echo "FAIL: scripts/package fails from an empty build folder"; exit 1; }
    unpack_package "$scratch/build"
fi

for file in usr/bin/pawtend usr/share/pawtend/resources/click.wav usr/share/pawtend/resources/over.wav \
    usr/share/pawtend/resources/buttons/frmdaily.xpbs usr/share/applications/pawtend.desktop \
    usr/share/icons/hicolor/32x32/apps/pawtend.png usr/share/icons/hicolor/256x256/apps/pawtend.png \
    usr/share/icons/hicolor/scalable/apps/pawtend.svg usr/share/metainfo/example.pawtend.Pawtend.metainfo.xml \
    usr/share/man/man1/pawtend.1.gz usr/share/bash-completion/completions/pawtend \
    usr/share/zsh/vendor-completions/_pawtend usr/share/doc/pawtend/copyright \
    usr/share/doc/pawtend/changelog.gz \
    usr/lib/systemd/user/pawtend-daily.service usr/lib/systemd/user/pawtend-daily.timer; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done
[ -x "$root/usr/bin/pawtend" ] || fail "usr/bin/pawtend is not executable"
unexpected=$(cd "$root" && find . -type f | grep -v -e '^./usr/bin/pawtend$' -e '^./usr/share/' \
    -e '^./usr/lib/systemd/user/' || true)
[ -z "$unexpected" ] || fail "the package holds more than the program needs: $unexpected"

version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/pawtend" --version 2> "$scratch/version.err") \
    || fail "the unpacked program does not answer --version: $(cat "$scratch/version.err")"
[[ "$version" =~ ^Pawtend\ [0-9]+\.[0-9]+ ]] || fail "--version says \"$version\""

entry="$root/usr/share/applications/pawtend.desktop"
grep -qx 'Exec=pawtend --daily' "$entry" || fail "the desktop entry has no Daily To Dos action"
grep -qx 'Exec=pawtend --history-window' "$entry" || fail "the desktop entry has no Run history action"
grep -qx 'Actions=daily;history;' "$entry" || fail "the desktop entry does not list its actions"
service="$root/usr/lib/systemd/user/pawtend-daily.service"
timer="$root/usr/lib/systemd/user/pawtend-daily.timer"
grep -qx 'ExecStart=pawtend --daily --scheduled' "$service" \
    || fail "the service does not run pawtend --daily as the scheduler's run"
grep -qx 'Type=oneshot' "$service" || fail "the service is not a one-shot run"
for line in 'Persistent=true' 'WantedBy=timers.target'; do
    grep -qx "$line" "$timer" || fail "the timer lacks $line"
done
# The game's day begins at midnight US Pacific time, wherever the player lives.
calendar=$(sed -n 's/^OnCalendar=//p' "$timer")
[[ "$calendar" == *" America/Los_Angeles" ]] || fail "the timer does not follow the game's day: $calendar"
if command -v systemd-analyze >/dev/null; then
    systemd-analyze calendar "$calendar" >/dev/null || fail "systemd cannot read OnCalendar=$calendar"
fi
grep -q '^RandomizedDelaySec=' "$timer" || fail "the timer has no random delay"
# A night the site let down is tried again by the service itself; what no retry mends is not.
grep -qx 'Restart=on-failure' "$service" || fail "the service does not try a failed run again"
prevented=" $(sed -n 's/^RestartPreventExitStatus=//p' "$service") "
for code in 2 3 4 6 7 8 10 12 130 143; do
    [[ "$prevented" == *" $code "* ]] || fail "the service would retry exit code $code"
done
for code in 5 9 13; do
    [[ "$prevented" != *" $code "* ]] || fail "the service would not retry exit code $code"
done
if command -v systemd-analyze >/dev/null; then
    # The service manager's own reading of both units, with the program where it was unpacked
    # (systemd looks for "pawtend" in /usr/local/bin and /usr/bin only).
    units="$scratch/units"
    mkdir -p "$units" "$scratch/runtime"
    chmod 700 "$scratch/runtime"
    sed "s|^ExecStart=pawtend |ExecStart=$root/usr/bin/pawtend |" "$service" > "$units/pawtend-daily.service"
    cp "$timer" "$units/"
    XDG_RUNTIME_DIR="$scratch/runtime" systemd-analyze --user verify \
        "$units/pawtend-daily.service" "$units/pawtend-daily.timer" > "$scratch/verify.log" 2>&1 \
        || fail "systemd-analyze does not accept the units: $(cat "$scratch/verify.log")"
fi

depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6webenginecore6 libqt6widgets6 libqt6charts6 libqt6keychain1 libc6; do
    [[ ", $depends" == *", $library ("* ]] || fail "Depends lacks $library: $depends"
done
# What no library links, named by the build: the run history's SQLite driver (a plugin Qt loads
# by name) and the time zone database the game's day is read from.
for package in libqt6sql6-sqlite tzdata; do
    [[ ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done

finish package
