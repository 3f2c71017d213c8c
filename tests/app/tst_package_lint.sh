#!/usr/bin/env bash
# Builds the Debian package from the build tree and holds it to the rules a careful packager
# checks: lintian without an error or a warning, a valid desktop entry and AppStream metadata, a
# manual page that man renders without a warning, and one version in the package, its changelog
# and its release notes.
#
# usage: tst_package_lint.sh <build dir> <source dir>
set -euo pipefail
build=$1 source=$2
source "$(dirname "$0")/../support/ScriptChecks.sh"

build_package "$build"

# lintian says it would rather not run as root, which the tests may be; its tags go to standard
# output.
lintian --fail-on error,warning --info "$package" 2> "$scratch/lintian.err" \
    || fail "lintian finds errors or warnings (above)" \
        "$(grep -v 'root privileges' "$scratch/lintian.err" || true)"

desktop-file-validate "$root/usr/share/applications/pawtend.desktop" \
    || fail "the desktop entry is not valid (above)"
# Every remark fails, but one: the component's ID is on the name reserved for the project until
# it has a domain, whose top level the validator does not know. And AppStream 1.0 (Debian 13)
# wants the developer named in a <developer> element, which 0.16 (Debian 12) does not know: the
# one metadata file serves both releases, so it keeps <developer_name>, and the newer
# validator's two remarks on that are lowered too.
lowered=cid-maybe-not-rdns=pedantic
case "$(appstreamcli --version)" in
*" 0."*) ;;
*) lowered+=,developer-name-tag-deprecated=pedantic,developer-info-missing=pedantic ;;
esac
appstreamcli validate-tree --no-net --strict --override="$lowered" "$root" \
    > "$scratch/appstream.log" 2>&1 || fail "the AppStream metadata is not valid: $(cat "$scratch/appstream.log")"

page="$root/usr/share/man/man1/pawtend.1.gz"
if [ -f "$page" ]; then
    # Every kind of groff's warnings ("w"; its "all" leaves out undefined macros).
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
else
    fail "the package has no manual page"
fi

# The metadata's screenshots are the repository's own pictures, served from where it is
# published: the address's path names a file in the tree.
metainfo=$(echo "$root"/usr/share/metainfo/*.metainfo.xml)
screenshots=$(sed -n 's|.*<image>https://[^/]*/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$screenshots" ] || fail "the AppStream metadata shows no screenshot"
for screenshot in $screenshots; do
    [ -f "$source/$screenshot" ] || fail "the screenshot $screenshot is not in the repository"
done

# A release is one version everywhere a player or a packager reads it.
version=$(dpkg-deb -f "$package" Version)
gunzip -c "$root/usr/share/doc/pawtend/changelog.gz" > "$scratch/changelog"
changelog=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog" = "$version" ] || fail "the changelog's latest entry is $changelog, the package $version"
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the AppStream metadata's latest release is $release, the package $version"

finish "package lint"
