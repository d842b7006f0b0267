#!/usr/bin/env bash
# Installs the Debian 12 packages the calculator needs to build, run and be tested, and
# only those that are missing. Safe to run again.
set -euo pipefail

packages=(
  # building (Qt's own -dev package brings its tools and OpenGL headers)
  cmake ninja-build g++ pkg-config qt6-base-dev libxcb1-dev
  # the font-database hook of Qt's platform layer, which the window's font family uses
  qt6-base-private-dev
  # tests, benchmarks, the fuzzer and the house style
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy
  # the end-to-end desktops: X servers, window managers, input and clipboard tools; xauth for
  # xvfb-run, which scripts/run.sh offers where there is no display
  xvfb xauth xdotool xclip openbox metacity twm i3-wm wmctrl weston xwayland fonts-dejavu-core
  # the window on Wayland without X; the accessibility bus that drives it, and sway, whose
  # close request its test sends
  qt6-wayland dbus at-spi2-core python3-gi gir1.2-atspi-2.0 sway
  # the Russian locale of the field-menu test, and bc for the trigonometry reference
  locales bc
  # the translations of Qt's own texts, loaded at run time
  qt6-translations-l10n
  # the desktop files, icons, manual page and Debian package
  librsvg2-bin imagemagick desktop-file-utils appstream man-db lintian dpkg-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
