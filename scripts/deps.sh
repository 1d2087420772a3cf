#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, if any is missing,
# and the packages named as arguments (what packaging and its checks need).
# SQLCipher 4 comes from this release's backports suite, on the archive the machine's apt
# sources already name, pinned so that nothing else is taken from it.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libx11-dev
          fonts-noto-cjk libbenchmark-dev xvfb xauth mount)
packages+=(qt6-charts-dev libqt6opengl6-dev)
packages+=(libxlsxwriter-dev unzip poppler-utils)
packages+=(libsodium-dev)
packages+=(libminizip-dev)
packages+=(qt6-translations-l10n)
# The fuzzers (scripts/fuzz.sh): clang and its libFuzzer runtime.
packages+=(clang libclang-rt-dev)
packages+=(postgresql libpq-dev)
packages+=("$@")
backported=(libsqlcipher-dev sqlcipher)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# True when the package is installed at version 4 or later.
installed4() {
    installed "$1" && dpkg --compare-versions "$(dpkg-query -W -f='${Version}' "$1")" ge 4
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
old=()
for p in "${backported[@]}"; do
    installed4 "$p" || old+=("$p")
done
((${#missing[@]} + ${#old[@]})) || exit 0

# shellcheck disable=SC1091
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
backports="${codename}-backports"
list=/etc/apt/sources.list.d/zorv-backports.sources
pin=/etc/apt/preferences.d/zorv-backports
updated=""
if ((${#old[@]})) && [ ! -e "$list" ]; then
    # The archive serving "<codename>" in the existing sources, deb822 or one-line.
    uri="" signed=""
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        read -r uri signed < <(awk -v suite="$codename" '
            BEGIN { RS = ""; FS = "\n" }
            {
                u = ""; s = ""; ok = 0; deb = 0
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", $i); split($i, a, /[ \t]+/); u = a[1] }
                    if ($i ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", $i); s = $i }
                    if ($i ~ /^Types:/ && $i ~ /(^|[ \t:])deb([ \t]|$)/) deb = 1
                    if ($i ~ /^Suites:/) { n = split($i, b, /[ \t]+/); for (j = 2; j <= n; j++) if (b[j] == suite) ok = 1 }
                }
                if (ok && deb && u != "") { print u, s; exit }
            }' "$f") || true
        [ -n "$uri" ] && break
    done
    if [ -z "$uri" ]; then
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -e "$f" ] || continue
            uri=$(awk -v suite="$codename" '
                $1 == "deb" {
                    i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                    if ($(i + 1) == suite) { print $i; exit }
                }' "$f")
            [ -n "$uri" ] && break
        done
    fi
    if [ -z "$uri" ]; then
        echo "deps.sh: no apt source names the $codename suite; cannot add $backports" >&2
        exit 1
    fi
    [ -n "$signed" ] || signed=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "Adding $backports from $uri"
    printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' "$uri" "$backports" "$signed" |
        $sudo tee "$list" >/dev/null
fi
if ((${#old[@]})) && [ ! -e "$pin" ]; then
    # Only SQLCipher comes from backports; every other package keeps the release's version.
    printf 'Package: *\nPin: release n=%s\nPin-Priority: -1\n\nPackage: %s libsqlcipher1 libsqlcipher0\nPin: release n=%s\nPin-Priority: 500\n' \
        "$backports" "${backported[*]}" "$backports" | $sudo tee "$pin" >/dev/null
fi

export DEBIAN_FRONTEND=noninteractive
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    updated=1
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ((${#old[@]})); then
    echo "Installing from $backports: ${backported[*]}"
    [ -n "$updated" ] || $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends -t "$backports" "${backported[@]}" >/dev/null
    for p in "${backported[@]}"; do
        installed4 "$p" || { echo "deps.sh: $p is not at version 4 after installing" >&2; exit 1; }
    done
fi
