#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks what a desktop needs from it: the
# program, its sounds and button definitions, a desktop entry and its icons; and that the
# installed program finds its resources from any working directory, its own first.
#
# usage: tst_install.sh <build dir> <source dir> <resource probe>
set -euo pipefail
build=$1 source=$2 probe=$3
source "$(dirname "$0")/../support/ScriptChecks.sh"

prefix="$scratch/prefix"

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"

data="$prefix/share/pawtend/resources"
[ -x "$prefix/bin/pawtend" ] || fail "bin/pawtend is missing or not executable"
for file in click.wav over.wav; do
    cmp -s "$source/resources/$file" "$data/$file" || fail "resources/$file not installed"
done
for definition in "$source"/resources/buttons/*.xpbs; do
    name=$(basename "$definition")
    cmp -s "$definition" "$data/buttons/$name" || fail "button definition $name not installed"
done

entry="$prefix/share/applications/pawtend.desktop"
if [ -f "$entry" ]; then
    grep -qx 'Exec=pawtend' "$entry" || fail "the desktop entry does not start pawtend"
    grep -qx 'Icon=pawtend' "$entry" || fail "the desktop entry does not name the icon pawtend"
    if command -v desktop-file-validate > /dev/null; then
        desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    fi
else
    fail "share/applications/pawtend.desktop is missing"
fi
# Every size the picture generator draws, at the size its folder says.
for drawn in "$source"/resources/icons/pawtend-*.png; do
    size=$(basename "$drawn" .png)
    size=${size#pawtend-}
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pawtend.png"
    if [ -f "$icon" ]; then
        # A PNG's width and height are the big-endian words at bytes 16 and 20.
        read -r width height < <(od -An -tu1 -j16 -N8 "$icon" \
            | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
        [ "$width $height" = "$size $size" ] || fail "icon ${size}x${size} is ${width}x${height}"
    else
        fail "icon ${size}x${size} is missing"
    fi
done
cmp -s "$source/resources/icons/pawtend.svg" "$prefix/share/icons/hicolor/scalable/apps/pawtend.svg" \
    || fail "the scalable icon is not installed"

# Look from where the installed program looks: beside it, with the source tree out of reach of
# a working directory that has no resources of its own.
cp "$probe" "$prefix/bin/"
probe_installed="$prefix/bin/$(basename "$probe")"
elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere"
expected="$data/click.wav
$data/buttons/frmmnu1.xpbs"
found=$(cd "$elsewhere" && "$probe_installed" '.\resources\click.wav' 'resources/buttons/frmmnu1.xpbs')
[ "$found" = "$expected" ] || fail "from another folder the installed program finds \"$found\", not \"$expected\""

# A working directory with its own sound wins, as the buttons' sound paths say.
own="$scratch/own"
mkdir -p "$own/resources"
: > "$own/resources/click.wav"
found=$(cd "$own" && "$probe_installed" '.\resources\click.wav')
[ "$found" = "$own/resources/click.wav" ] || fail "the working directory's own sound is not used first: \"$found\""

finish install
