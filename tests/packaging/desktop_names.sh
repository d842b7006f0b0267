#!/usr/bin/env bash
# Every name the installed desktop files give resolves to a file the installation installs:
# the desktop entry's Exec (a program in bin) and Icon (an icon of the hicolor theme, at some
# size), the metainfo's launchable (a desktop entry) and provided binary (a program in bin).
#   desktop_names.sh BUILD_DIR
# The install names its component, so that it leaves the build folder's install_manifest.txt
# alone (tests/packaging/installed_modes.sh).
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" --component Unspecified >/dev/null

unresolved=()
resolves() { # WHAT NAME PATTERN...: true where some installed file matches a pattern
  local what=$1 name=$2 pattern
  shift 2
  for pattern in "$@"; do
    compgen -G "$prefix/$pattern" >/dev/null && return 0
  done
  unresolved+=("$what $name")
}
program_resolves() { # WHAT NAME
  [[ -f $prefix/bin/$2 && -x $prefix/bin/$2 ]] || unresolved+=("$1 $2 (no program bin/$2)")
}

# A key of the desktop entry's main group.
entry_key() { sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1"; }

entries=("$prefix"/share/applications/*.desktop)
[[ -f ${entries[0]} ]] || { echo "FAILED: no desktop entry is installed" >&2; exit 1; }
for entry in "${entries[@]}"; do
  exec_line=$(entry_key "$entry" Exec)
  program_resolves "${entry##*/} Exec" "${exec_line%% *}"
  icon=$(entry_key "$entry" Icon)
  resolves "${entry##*/} Icon" "$icon" "share/icons/hicolor/*/apps/$icon".{png,svg,xpm}
done

metainfos=("$prefix"/share/metainfo/*.xml)
[[ -f ${metainfos[0]} ]] || { echo "FAILED: no metainfo is installed" >&2; exit 1; }
for metainfo in "${metainfos[@]}"; do
  names=$(python3 - "$metainfo" <<'PY'
import sys, xml.etree.ElementTree as tree
component = tree.parse(sys.argv[1]).getroot()
for launchable in component.iter("launchable"):
    print("launchable", launchable.text.strip())
for binary in component.iter("binary"):
    print("binary", binary.text.strip())
for icon in component.iter("icon"):
    if icon.get("type") == "stock":
        print("icon", icon.text.strip())
PY
  )
  while IFS=' ' read -r kind name; do
    case $kind in
      launchable) resolves "${metainfo##*/} launchable" "$name" "share/applications/$name" ;;
      binary) program_resolves "${metainfo##*/} binary" "$name" ;;
      icon) resolves "${metainfo##*/} icon" "$name" "share/icons/hicolor/*/apps/$name".{png,svg,xpm} ;;
    esac
  done <<<"$names"
done

if ((${#unresolved[@]} > 0)); then
  echo "FAILED: names no installed file:" >&2
  printf '  %s\n' "${unresolved[@]}" >&2
  exit 1
fi
echo "every name in ${#entries[@]} desktop entry and ${#metainfos[@]} metainfo resolves"
