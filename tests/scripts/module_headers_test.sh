#!/usr/bin/env bash
# cmake/ModuleHeaders.cmake in a scratch project whose module lists two headers, configured
# and built, then configured again in the same build folder with one of them off the list: a
# source that includes that one no longer finds it, while the one still listed stays found.
#   module_headers_test.sh SOURCE_DIR
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
project=$scratch/project
build=$scratch/build
mkdir -p "$project/module"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(module_headers LANGUAGES CXX)
include($source_dir/cmake/ModuleHeaders.cmake)
add_subdirectory(module)
CMAKE
cat >"$project/module/CMakeLists.txt" <<'CMAKE'
add_library(module INTERFACE)
calculator_module_headers(module ${HEADERS})
add_executable(uses_kept uses_kept.cpp)
target_link_libraries(uses_kept PRIVATE module)
add_executable(uses_dropped uses_dropped.cpp)
target_link_libraries(uses_dropped PRIVATE module)
CMAKE
echo 'inline int Kept() { return 0; }' >"$project/module/kept.h"
echo 'inline int Dropped() { return 0; }' >"$project/module/dropped.h"
printf '#include "module/kept.h"\nint main() { return Kept(); }\n' >"$project/module/uses_kept.cpp"
printf '#include "module/dropped.h"\nint main() { return Dropped(); }\n' >"$project/module/uses_dropped.cpp"

configure() { cmake -S "$project" -B "$build" -G Ninja "-DHEADERS=$1" >/dev/null; }
configure "kept.h;dropped.h" || fail "the first configure failed"
cmake --build "$build" >/dev/null || fail "the build with both headers listed failed"
configure "kept.h" || fail "the second configure failed"
cmake --build "$build" --target uses_kept >/dev/null || fail "the header still listed was lost"
if output=$(cmake --build "$build" --target uses_dropped 2>&1); then
  fail "a header off the list is still included after the reconfigure"
fi
expect_line "$output" "module/dropped.h"
echo "ModuleHeaders.cmake: a header off the list is gone after the reconfigure"
