#!/usr/bin/env bash
# Checks the Debian package as an office would get it, on this machine (as root):
# its files and metadata (lintian, desktop-file-validate, appstreamcli, man), then
# apt-get install, the installed zorv-db's init and check with a temporary HOME, the
# installed zorv's window under Xvfb (the first-start window with no register, the
# main window with one), and apt-get purge, which must leave the installed packages
# as they were.
#   check-package.sh [DEB]   (default: build-pkg/zorv_*_amd64.deb)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" lintian desktop-file-utils appstream man-db xdotool file
deb=${1:-$(ls "$top"/build-pkg/zorv_*_amd64.deb)}
deb=$(realpath "$deb")
work=$(mktemp -d /tmp/zorv-package.XXXXXX)
zorv_pid="" xvfb_pid="" installed=""
cleanup() {
    [ -z "$zorv_pid" ] || kill "$zorv_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    # A check that failed half-way still takes the package away.
    [ -z "$installed" ] || apt-get purge -y -qq zorv >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "check-package.sh: $*" >&2
    exit 1
}

echo "== files and metadata"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/zorv usr/bin/zorv-db usr/share/applications/zorv.desktop \
    usr/share/metainfo/org.zorv.Zorv.metainfo.xml usr/share/man/man1/zorv.1.gz usr/share/man/man1/zorv-db.1.gz \
    usr/share/doc/zorv/copyright usr/share/doc/zorv/changelog.gz usr/share/doc/zorv/help/index.html; do
    [ -f "$work/root/$f" ] || fail "the package lacks /$f"
done
for side in 16 22 24 32 48 64 128 256; do
    icon="$work/root/usr/share/icons/hicolor/${side}x${side}/apps/zorv.png"
    [ -f "$icon" ] || fail "the package lacks the ${side}px icon"
    file -b "$icon" | grep -q "PNG image data, $side x $side" || fail "the ${side}px icon is $(file -b "$icon")"
done
dpkg-deb -f "$deb" Depends | grep -q 'libsqlcipher1 (>= 4)' || fail "Depends does not name SQLCipher: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends does not name Qt: $(dpkg-deb -f "$deb" Depends)"
desktop-file-validate "$work/root/usr/share/applications/zorv.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.zorv.Zorv.metainfo.xml"
for page in zorv zorv-db; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
done
lintian --fail-on error,warning "$deb"

echo "== install"
dpkg-query -W -f '${Package} ${Version} ${db:Status-Abbrev}\n' | sort >"$work/before"
export DEBIAN_FRONTEND=noninteractive
installed=1
apt-get install -y -qq "$deb" >/dev/null
for program in zorv zorv-db; do
    [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is not there"
done

echo "== zorv-db init and check with a temporary HOME"
home="$work/home"
mkdir -p "$home"
# As a user of the installed program runs it: in HOME, with no variable of ours.
user_env=(env -u ZORV_CONFIG -u ZORV_DB -u XDG_CONFIG_HOME -u XDG_DATA_HOME)
run() { (cd "$home" && exec "${user_env[@]}" HOME="$home" "$@"); }
run zorv-db --version
run zorv-db init
run zorv-db check
[ "$(stat -c %a "$home/.config/zorv/zorv.conf")" = 600 ] || fail "the settings file is not owner-only"
[ "$(stat -c %a "$home/.local/share/zorv/JsbDb.db")" = 600 ] || fail "the register is not owner-only"

echo "== zorv under Xvfb"
# A display of its own: the server picks a free number and writes it. -noreset: the
# server must not start over when the first program ends and no client is left, or the
# second start finds no display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
# The window whose title matches, within 30 s of starting the installed program.
window_of() {
    local title=$1 home=$2
    mkdir -p "$home"
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    # exec: the process started is the program itself, which the kill below ends.
    (cd "$home" && exec "${user_env[@]}" HOME="$home" QT_QPA_PLATFORM=xcb zorv >"$work/zorv.log" 2>&1) &
    zorv_pid=$!
    local found=""
    for _ in $(seq 60); do
        if xdotool search --name "$title" >/dev/null 2>&1; then
            found=1
            break
        fi
        kill -0 "$zorv_pid" 2>/dev/null || break
        sleep 0.5
    done
    kill "$zorv_pid" 2>/dev/null || true
    wait "$zorv_pid" 2>/dev/null || true
    zorv_pid=""
    [ -n "$found" ] || { cat "$work/zorv.log" "$work/xvfb.log" >&2; fail "no window '$title' showed"; }
    echo "saw the window '$title'"
}
window_of "首次启动" "$work/fresh-home"
window_of "禾岫宿舍管理系统V2.8" "$work/home"
kill "$xvfb_pid"
xvfb_pid=""

echo "== purge"
apt-get purge -y -qq zorv >/dev/null
installed=""
dpkg-query -W -f '${Package} ${Version} ${db:Status-Abbrev}\n' | sort >"$work/after-zorv"
# What the install brought along (none when the machine had every dependency).
added=$(comm -13 <(cut -d' ' -f1 "$work/before") <(awk '$3 == "ii" {print $1}' "$work/after-zorv"))
if [ -n "$added" ]; then
    # shellcheck disable=SC2086
    apt-get purge -y -qq $added >/dev/null
fi
dpkg-query -W -f '${Package} ${Version} ${db:Status-Abbrev}\n' | sort >"$work/after"
diff -u "$work/before" "$work/after" || fail "the machine's packages differ after the purge"
for f in /usr/bin/zorv /usr/bin/zorv-db /usr/share/applications/zorv.desktop; do
    [ ! -e "$f" ] || fail "$f remains after the purge"
done
echo "check-package.sh: the package installs, runs and goes away cleanly"
