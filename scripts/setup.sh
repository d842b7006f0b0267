#!/usr/bin/env bash
# Installs the Debian packages the calculator needs, and only those that are missing. Safe to
# run again. Debian 12 (bookworm) and 13 (trixie) are the releases it is tested on; 14 (forky,
# still in testing) is checked now and then.
#   bash scripts/setup.sh        what building and running the program needs (scripts/run.sh)
#   bash scripts/setup.sh test   that, and what the tests, benchmarks, fuzzers, house style and
#                                the Debian package need (scripts/test.sh)
#   bash scripts/setup.sh coverage  that, and gcovr for scripts/coverage.sh
# Every package is looked up before any is installed: a name the release does not know
# stops the set-up with that name, and nothing is installed.
set -euo pipefail

# Names without a version, so that each release brings its own compiler, Qt and clang.
run_packages=(
  # building (Qt's own -dev package brings its tools and OpenGL headers; pkg-config finds
  # the X library the window talks to directly, and the libraries of the window manager's
  # standards, ICCCM and EWMH, through which it does)
  cmake ninja-build g++ pkg-config qt6-base-dev libxcb1-dev libxcb-icccm4-dev libxcb-ewmh-dev
  # fontconfig, which resolves the window font's family; GIO, through which the window reads
  # the desktop's background colour (GSettings, and xfconf on the session bus); the Wayland
  # client library and its scanner, for the compositor's bell where Qt reaches it
  libfontconfig-dev libglib2.0-dev libwayland-dev
  # running: the translations of Qt's own texts, and Qt's Wayland plugin for desktops with no
  # X server
  qt6-translations-l10n qt6-wayland
)
test_packages=(
  # the source tree's history, which the house style and the package read
  git
  # tests, benchmarks, the fuzzers and the house style
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format clang-tidy
  # the end-to-end desktops: X servers, window managers, input and clipboard tools; xauth for
  # xvfb-run
  xvfb xauth xdotool xclip openbox metacity twm i3-wm wmctrl weston xwayland fonts-dejavu-core
  # the accessibility bus that drives the window on Wayland, and sway, whose close request
  # its test sends
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0 sway
  # GNOME's compositor, whose log the Wayland tests read for its complaints about the window
  # (the same name on Debian 12 and 13)
  mutter
  # the desktops' stores of the background colour: the GSettings schemas of GNOME, MATE and
  # Cinnamon and the gsettings tool, xfconf's daemon and its query tool; and the X keyboard
  # extension's library, through which a test hears the X server's bell
  gsettings-desktop-schemas mate-desktop-common cinnamon-desktop-data libglib2.0-bin xfconf
  libxfconf-0-3 libxcb-xkb-dev
  # keeps every core busy while scripts/stress.sh repeats the desktop tests
  stress-ng
  # the Russian locale of the field-menu test, and bc, which works out every reference table
  locales bc
  # the desktop files, icons, manual page and Debian package
  librsvg2-bin imagemagick desktop-file-utils appstream man-db lintian dpkg-dev
)
# the coverage report, which no check reads (scripts/coverage.sh)
coverage_packages=(gcovr)

case "${1:-run}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  coverage) packages=("${run_packages[@]}" "${test_packages[@]}" "${coverage_packages[@]}") ;;
  *)
    echo "Usage: setup.sh [run|test|coverage]" >&2
    exit 2
    ;;
esac

if ! command -v apt-get >/dev/null; then
  echo "setup: no apt-get on this machine; install these (Debian names) by hand: ${packages[*]}" >&2
  exit 1
fi

# os-release names the release by its code name, which testing has before it has a number.
os_release() { (. /etc/os-release 2>/dev/null && echo "${!1:-}") || true; }
if [[ "$(os_release ID)" != debian || ! "$(os_release VERSION_CODENAME)" =~ ^(bookworm|trixie|forky)$ ]]; then
  echo "setup: Debian 12, 13 and 14 are the releases tested; trying this one ($(os_release PRETTY_NAME))" >&2
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]} > 0)) || exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || {
    echo "setup: not root and no sudo; as root install: ${missing[*]}" >&2
    exit 1
  }
  sudo=(sudo)
fi
# Waits for another apt or dpkg that holds the lock, rather than failing at once.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq)

"${apt[@]}" update
# A package the release does not have has no candidate for installation.
unknown=()
for package in "${missing[@]}"; do
  candidate=$(apt-cache policy "$package" | sed -n 's/^ *Candidate: //p')
  [[ -n "$candidate" && "$candidate" != "(none)" ]] || unknown+=("$package")
done
if ((${#unknown[@]} > 0)); then
  echo "setup: this release has no package ${unknown[*]}; nothing was installed" >&2
  exit 1
fi
# Resolves every dependency before anything is unpacked.
if ! simulation=$("${apt[@]}" install --simulate --no-install-recommends "${missing[@]}" 2>&1); then
  echo "$simulation" >&2
  echo "setup: apt cannot install ${missing[*]} together; nothing was installed" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
