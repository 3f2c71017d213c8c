# Shared by the tests written as shell scripts; sourced after `set -euo pipefail`. Gives a
# throw-away folder $scratch, removed at the end, `fail` to report a check that failed and go on,
# and `finish` to end the test with what the checks came to. build_package builds the Debian
# package from a build tree into $scratch and unpacks it: $package is the file, $root its tree.

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

finish() { # what was checked
    [ "$failures" -gt 0 ] || echo "$1: all checks passed"
    exit $((failures > 0))
}

build_package() { # build dir
    cpack --config "$1/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 \
        || { cat "$scratch/cpack.log"; exit 1; }
    unpack_package "$scratch/out"
}

unpack_package() { # the folder the package was made in
    local packages=("$1"/pawtend_*.deb)
    [ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "FAIL: no single package built"; exit 1; }
    package=${packages[0]}
    root="$scratch/root"
    dpkg-deb -x "$package" "$root"
}
