#!/usr/bin/env bash
# scripts/reproducible.sh as it is, in a scratch tree whose scripts/package.sh is a stand-in:
# each build writes down the conditions it ran under, found its own way (umask, folder, file
# times, locale, time zone), and writes a package. Each condition must differ between the two
# builds; equal packages pass, packages of other bytes fail.
#   reproducible_test.sh SOURCE_DIR same-under-022|same-under-002|different
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
case=$2
tree=$scratch/tree
export BUILDS=$scratch/builds
mkdir -p "$tree/scripts" "$tree/deep/folder" "$BUILDS"
cp "$source_dir/scripts/reproducible.sh" "$tree/scripts/"
echo "project(stand_in)" >"$tree/CMakeLists.txt"
echo "int main() {}" >"$tree/deep/folder/main.cpp"
# shellcheck disable=SC2016 # expanded by the stand-in as it runs
echo '
build=$BUILDS/$(ls "$BUILDS" | wc -l)
{
  echo "umask: $(umask)"
  echo "folder: $(pwd -P)"
  echo "time of CMakeLists.txt: $(stat --format=%Y CMakeLists.txt)"
  echo "time of a file deep in the tree: $(stat --format=%Y deep/folder/main.cpp)"
  echo "decimal point: $(locale decimal_point)"
  echo "month names: $(date -u --date=@0 +%B)"
  echo "time zone: $(date --date=@0 +%z)"
} >"$build"
mkdir -p build/package
if [[ $PACKAGE_BYTES == same ]]; then
  echo "the same bytes" >build/package/calculator_1.0.0_amd64.deb
else
  pwd >build/package/calculator_1.0.0_amd64.deb
fi' >"$tree/scripts/package.sh"

case $case in
  same-under-*) export PACKAGE_BYTES=same run_umask=${case#same-under-} ;;
  different) export PACKAGE_BYTES=different run_umask=022 ;;
  *) fail "no case $case" ;;
esac

status=0
output=$(umask "$run_umask" && cd "$scratch" && TZ=UTC LC_ALL=C LANG=C bash "$tree/scripts/reproducible.sh" 2>&1) ||
  status=$?

# Both builds ran, each under conditions all of which differ from the other's.
[[ -f $BUILDS/0 && -f $BUILDS/1 && ! -e $BUILDS/2 ]] ||
  fail "package.sh did not run twice:"$'\n'"$(ls "$BUILDS")"$'\n'"(all it said: $output)"
while IFS= read -r first && IFS= read -r second <&3; do
  [[ $first != "$second" ]] || fail "both builds ran under the same ${first%%:*} (${first#*: })"
done <"$BUILDS/0" 3<"$BUILDS/1"
expect_line "$(cat "$BUILDS/0")" "umask: 0$run_umask"
expect_line "$(cat "$BUILDS/0")" "folder: $(cd "$tree" && pwd -P)"

if [[ $PACKAGE_BYTES == same ]]; then
  ((status == 0)) || fail "equal packages failed it ($status):"$'\n'"$output"
  expect_line "$output" "reproducible: both builds gave the same package"
else
  ((status != 0)) || fail "packages of other bytes passed it:"$'\n'"$output"
  expect_line "$output" "reproducible: the two packages differ"
fi
echo "reproducible.sh, $case: every condition varied; the packages compared"
