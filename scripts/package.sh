#!/usr/bin/env bash
# Builds the Debian package build-pkg/zorv_<version>_amd64.deb: an optimised build of the
# two programs (no tests), the menu entry, icons, metadata and manual pages (package/),
# its Depends computed from the programs by dpkg-shlibdeps.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" dpkg-dev
build="$top/build-pkg"
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
# Debian's hardening: fortified calls, a stack protector, read-only relocations, bound now.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORV_BUILD_TESTS=OFF -DZORV_PACKAGE=ON \
    -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "$build" --target zorv zorv-db zorv-package-files
rm -f "$build"/zorv_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/zorv_*_amd64.deb
