#!/usr/bin/env bash
# Builds the Debian package from the working tree (every file git tracks or would track: none it ignores),
# and checks it with
# lintian: any error or warning fails. The source tree is copied to build-deb/calvora-VERSION/ first, so
# that dpkg-buildpackage leaves nothing behind in the repository; the package lands in build-deb/.
#
#   bash scripts/package.sh              build and check
#   LINTIAN=0 bash scripts/package.sh    build only
# Needs the build dependencies of debian/control and lintian (scripts/install-test-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build-deb
version=$(dpkg-parsechangelog -S Version)
src=$out/calvora-$version

rm -rf "$out"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src"

started=$SECONDS
(cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log"
  echo "dpkg-buildpackage failed; the whole log: $out/build.log" >&2
  exit 1
}
echo "dpkg-buildpackage: $((SECONDS - started)) s; log: $out/build.log"
ls "$out"/*.deb

if [[ ${LINTIAN:-1} != 0 ]]; then
  started=$SECONDS
  # --fail-on error,warning: an override in debian/ must say why it is there.
  lintian --fail-on error,warning --display-info "$out"/calvora_"$version"_*.changes
  echo "lintian: no error, no warning ($((SECONDS - started)) s)"
fi
