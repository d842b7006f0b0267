#!/usr/bin/env bash
# Builds the Debian package twice and checks that both builds give the same bytes: once here
# (scripts/package.sh), and once from a copy of this tree in another folder, with other file
# times in the checkout, the other umask (022 or 002), another locale and another time zone;
# before either build it makes sure that each of these really differs. Both packages are
# checked by lintian. The build's one time is the same for both: the last commit's, or
# SOURCE_DATE_EPOCH where it is set.
set -euo pipefail
cd "$(dirname "$0")/.."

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

# Runs a command as the second build runs: in the copy, under the other umask, locale and
# time zone.
as_the_other_build() {
  (
    umask "$other_umask"
    cd "$copy"
    LOCPATH=$locales LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 TZ=Asia/Vladivostok "$@"
  )
}

# What the second build varies, one line each: a line alike in both builds varies nothing.
build_conditions() {
  echo "umask: $(umask)"
  echo "folder: $PWD"
  echo "file times: $(stat --format=%Y CMakeLists.txt)"
  # The conventions, not the name: a locale that is not there is C's under any name.
  echo "locale: $(locale -k decimal_point mon 2>/dev/null | tr '\n' ' ')"
  echo "time zone: $(date +%z)"
}
export -f build_conditions

# Each condition must really differ between the builds, or the comparison proves nothing of it.
varied=true
while IFS= read -r here_line && IFS= read -r there_line <&3; do
  if [[ $here_line == "$there_line" ]]; then
    echo "reproducible: both builds would have the same ${here_line%%:*}; nothing varies it" >&2
    varied=false
  fi
done < <(build_conditions) 3< <(as_the_other_build bash -c build_conditions)
[[ $varied == true ]] || exit 1

bash scripts/package.sh
here=$(ls "$PWD"/build/package/calculator_*_amd64.deb)
as_the_other_build bash scripts/package.sh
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
