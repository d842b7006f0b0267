#!/usr/bin/env bash
# What two presets promise, run as they are:
# - quick: ctest's quick preset, on this build's tests, runs every test of the program's code
#   that needs no display and no package build, and none that does (those labelled window, e2e
#   or package) nor any test of the scripts (scripts); the quick build target builds the
#   programs those tests run, and no other;
# - labelled: each test preset of one label runs exactly the tests of that label;
# - fuzz: scripts/fuzz.sh runs every fuzzer the fuzz build preset builds, and only those.
#   presets_test.sh SOURCE_DIR BUILD_DIR quick|labelled|fuzz
# shellcheck source=tests/scripts/stand_ins.sh
source "$(dirname "$0")/stand_ins.sh"
source_dir=$1
build_dir=$2
case=$3
tree=$scratch/tree
mkdir -p "$tree/build" "$tree/scripts"
cp "$source_dir/CMakePresets.json" "$tree/"

# The names of the tests ctest lists with Arguments in the scratch tree, one per line; with
# --labelled, each followed by its labels.
listed_tests() {
  (cd "$tree" && ctest "$@" --show-only=json-v1) | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    labels = [l for p in test.get("properties", []) if p["name"] == "LABELS" for l in p["value"]]
    print(test["name"], *labels)'
}

quick() {
  # The quick preset reads the default preset's build folder: this build stands there.
  ln -s "$build_dir" "$tree/build/default"
  local elsewhere='^(window|e2e|package|scripts)$' all quick expected
  all=$(listed_tests --preset default)
  quick=$(listed_tests --preset quick | cut -d' ' -f1 | sort)
  expected=$(while read -r name labels; do
    for label in $labels; do [[ ! $label =~ $elsewhere ]] || continue 2; done
    echo "$name"
  done <<<"$all" | sort)
  [[ -n $expected ]] || fail "the build has no test of the program's code that needs no display"
  [[ $quick == "$expected" ]] ||
    fail "the quick preset's tests differ from those of the program's code that need no display or package:"$'\n'"$(diff <(echo "$expected") <(echo "$quick"))"
  echo "quick runs the $(wc -l <<<"$quick") tests of the program's code that need no display or package, and no other"
  # The quick build target builds the programs those tests run, and no other program.
  local run built
  run=$( (cd "$tree" && ctest --preset quick --show-only=json-v1) | python3 -c '
import json, os, sys
bin = sys.argv[1] + "/bin/"
for test in json.load(sys.stdin)["tests"]:
    for word in test.get("command", []):
        if word.startswith(bin) and ".so" not in word:
            print(word[len(bin):])' "$build_dir" | sort -u)
  built=$(ninja -C "$build_dir" -t query quick | sed -n 's|^    bin/||p' | grep -v '\.so$' | sort -u)
  [[ $built == "$run" ]] ||
    fail "the quick target's programs differ from those the quick tests run:"$'\n'"$(diff <(echo "$run") <(echo "$built"))"
  echo "the quick target builds the $(wc -l <<<"$run") programs they run, and no other"
}

# Each test preset of one label (window, e2e, scripts) runs exactly the tests of that label.
labelled() {
  ln -s "$build_dir" "$tree/build/default"
  local all label expected listed
  all=$(listed_tests --preset default)
  for label in window e2e scripts; do
    expected=$(while read -r name labels; do
      [[ " $labels " != *" $label "* ]] || echo "$name"
    done <<<"$all" | sort)
    [[ -n $expected ]] || fail "the build has no test labelled $label"
    listed=$(listed_tests --preset "$label" | cut -d' ' -f1 | sort)
    [[ $listed == "$expected" ]] ||
      fail "the $label preset's tests differ from those labelled $label:"$'\n'"$(diff <(echo "$expected") <(echo "$listed"))"
    echo "the $label preset runs the $(wc -l <<<"$listed") tests labelled $label"
  done
}

fuzz() {
  cp "$source_dir/scripts/fuzz.sh" "$tree/scripts/"
  local targets target
  targets=$(python3 -c '
import json, sys
presets = json.load(open(sys.argv[1]))["buildPresets"]
print(*next(p for p in presets if p["name"] == "fuzz")["targets"])' "$tree/CMakePresets.json")
  # The build makes what the preset names: each target a fuzzer that finds nothing.
  for target in $targets; do step_stand_in "$scratch/made/$target" "build/fuzz/bin/$target"; done
  step_stand_in cmake cmake "[[ \$* != *--build* ]] || { mkdir -p build/fuzz/bin && cp $scratch/made/* build/fuzz/bin/; }"
  local said
  said=$(cd "$tree" && FUZZ_SECONDS=2 bash scripts/fuzz.sh 2>&1) || fail "fuzz.sh failed on the preset's fuzzers:"$'\n'"$said"
  for target in $targets; do expect_line "$said" "$target: no crash and no sanitizer report"; done
  local ran
  ran=$(grep -c '^build/fuzz/bin/' "$CALLS")
  ((ran == $(wc -w <<<"$targets"))) || fail "fuzz.sh ran $ran fuzzers, the preset builds: $targets"
  echo "fuzz.sh runs the preset's fuzzers: $targets"
}

"$case"
