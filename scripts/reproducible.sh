#!/usr/bin/env bash
# Builds the Debian package twice and checks that both builds give the same bytes: once here
# (scripts/package.sh), and once from a copy of this tree in another folder, with other file
# times in the checkout, the other umask (022 or 002) and another locale. Both packages are
# checked by lintian. The build's one time is the same for both: the last commit's, or
# SOURCE_DATE_EPOCH where it is set.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh
here=$(ls "$PWD"/build/package/calculator_*_amd64.deb)

work=$(mktemp -d /var/tmp/calculator-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
copy=$work/another/folder/calculator
mkdir -p "$copy"
# The tree as it is, history included (for the commit's time), without its builds.
tar --exclude=./build -c . | tar -C "$copy" -x
find "$copy" -exec touch --no-dereference --date="2001-02-03 04:05:06" {} +

if [[ $(umask) == *022 ]]; then other_umask=002; else other_umask=022; fi
locales=$work/locales
mkdir -p "$locales"
localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8" 2>/dev/null || true
(
  umask "$other_umask"
  cd "$copy"
  LOCPATH=$locales LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 TZ=Asia/Vladivostok \
    bash scripts/package.sh
)
there=$(ls "$copy"/build/package/calculator_*_amd64.deb)

sha256sum "$here" "$there"
if ! cmp --quiet "$here" "$there"; then
  echo "reproducible: the two packages differ (here, and built in $copy under umask $other_umask and ru_RU.UTF-8):" >&2
  diff <(dpkg-deb --contents "$here") <(dpkg-deb --contents "$there") >&2 || true
  diff <(dpkg-deb --info "$here") <(dpkg-deb --info "$there") >&2 || true
  diff <(dpkg-deb --ctrl-tarfile "$here" | tar -xO ./md5sums) \
    <(dpkg-deb --ctrl-tarfile "$there" | tar -xO ./md5sums) >&2 || true
  mkdir -p build/reproducible
  cp "$there" build/reproducible/
  echo "reproducible: the other package is kept in build/reproducible/ (diffoscope shows every difference)" >&2
  exit 1
fi
echo "reproducible: both builds gave the same package"
