#!/usr/bin/env bash
# The Debian package as scripts/package.sh builds it, in a build folder of the test's own: the
# script's lintian finds no error or warning, and the package's Depends: names exactly the
# packages that ship the libraries its program and libraries need (readelf's NEEDED, less the
# package's own two libraries, found where the loader finds them, and owned by the package
# dpkg says).
#   package_depends.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

PACKAGE_BUILD=$build bash "$source_dir/scripts/package.sh" >"$build.log" 2>&1 ||
  fail "scripts/package.sh failed:"$'\n'"$(tail -n 40 "$build.log")"
package=$(ls "$build"/calculator_*_amd64.deb)
contents=$build/contents
rm -rf "$contents"
dpkg-deb --extract "$package" "$contents"

# The package that ships a library the loader finds by Name. On a merged /usr, the loader's
# cache and dpkg may name the same file under /lib and under /usr/lib.
package_of() {
  local path candidate owner
  path=$(ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ { print $NF; exit }')
  [[ -n $path ]] || fail "the loader finds no $1"
  for candidate in "$path" "/usr$path" "${path#/usr}"; do
    if owner=$(dpkg -S "$candidate" 2>/dev/null); then
      echo "${owner%%:*}"
      return
    fi
  done
  fail "no package ships $path"
}

mapfile -t shipped < <(find "$contents" -type f -name '*.so*' -printf '%f\n')
needed=()
while IFS= read -r elf; do
  while IFS= read -r name; do
    [[ " ${shipped[*]} " == *" $name "* ]] || needed+=("$(package_of "$name")")
  done < <(readelf -d "$elf" | sed -n 's/.*(NEEDED) *Shared library: \[\(.*\)\]$/\1/p')
done < <(find "$contents" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' sh {} \; -print)
((${#needed[@]} > 0)) || fail "no ELF file in $package needs a library"
expected=$(printf '%s\n' "${needed[@]}" | sort -u)

# Depends: as "a (>= 1), b | c, d": every package named, versions aside.
depends=$(dpkg-deb --field "$package" Depends)
named=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u)
[[ $named == "$expected" ]] ||
  fail "Depends: $depends"$'\n'"names"$'\n'"$named"$'\n'"where the program links"$'\n'"$expected"
echo "$package: lintian clean; Depends: the $(wc -l <<<"$expected") packages of the libraries it links"
