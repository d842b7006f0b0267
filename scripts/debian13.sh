#!/usr/bin/env bash
# Builds and tests the calculator on a fresh Debian 13 (trixie) as a user there would: in a
# chroot made from Debian's registry it runs scripts/setup.sh test, the default build with
# its whole test suite, the fuzzers' build (clang's warnings) and scripts/package.sh, which
# checks the package with that release's lintian. It builds the tree it is run from, as it
# is, committed or not. Needs root; installs mmdebstrap when missing.
#   bash scripts/debian13.sh
# DEBIAN13_CHROOT=DIR makes the chroot in DIR, or uses the one there, and keeps it;
# DEBIAN13_MIRROR=URL takes the packages from there instead of the host's own Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD
release=trixie

say() { echo "debian13: $*" >&2; }

if [[ $(id -u) -ne 0 ]]; then
  say "making and entering a chroot needs root: sudo bash scripts/debian13.sh"
  exit 1
fi

# The host's own Debian mirror: the first archive whose suite is a release, not its updates.
host_mirror() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    awk '$2 !~ /-/ { print $1; exit }'
}
mirror=${DEBIAN13_MIRROR:-$(host_mirror)}
mirror=${mirror:-http://deb.debian.org/debian/}

# ---- The chroot and what is mounted in it, undone however the script ends -------------------
keep_chroot=false
if [[ -n "${DEBIAN13_CHROOT:-}" ]]; then
  chroot_dir=$(realpath -m "$DEBIAN13_CHROOT")
  keep_chroot=true
else
  chroot_dir=$(mktemp -d /var/tmp/calculator-debian13.XXXXXX)
fi
mounted=()

# Processes the steps left running inside (an X server, a bus) would keep its mounts busy.
stop_processes_inside() {
  local process root
  for process in /proc/[0-9]*; do
    root=$(readlink "$process/root" 2>/dev/null) || continue
    [[ "$root" == "$chroot_dir" || "$root" == "$chroot_dir"/* ]] && kill -KILL "${process#/proc/}" 2>/dev/null
  done
  return 0
}

clean_up() {
  local status=$? index
  [[ $status -eq 0 || -z "$current_step" ]] || say "step \"$current_step\" failed"
  stop_processes_inside
  for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
    umount "${mounted[index]}" 2>/dev/null || umount --lazy "${mounted[index]}" ||
      say "could not unmount ${mounted[index]}"
  done
  if ! $keep_chroot && ! findmnt --list --noheadings -o TARGET | grep -q "^$chroot_dir"; then
    rm -rf --one-file-system "$chroot_dir"
  fi
  exit "$status"
}
trap clean_up EXIT
trap 'exit 130' INT TERM

mount_inside() {
  local target=$chroot_dir/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

# ---- Steps: each named, timed, and named again if it fails ----------------------------------
current_step=""
step() {
  current_step=$1
  shift
  local started=$SECONDS
  say "== $current_step"
  "$@"
  say "$current_step: $((SECONDS - started)) s"
  current_step=""
}

reach_registry() {
  local probe
  probe=$(mktemp)
  if ! timeout 60 /usr/lib/apt/apt-helper download-file "${mirror%/}/dists/$release/InRelease" \
    "$probe" >/dev/null 2>&1; then
    rm -f "$probe"
    say "cannot reach Debian's registry at $mirror for $release; set DEBIAN13_MIRROR to one that answers"
    return 1
  fi
  rm -f "$probe"
}

make_chroot() {
  if [[ -x "$chroot_dir/usr/bin/apt-get" ]]; then
    say "using the chroot in $chroot_dir"
    return
  fi
  command -v mmdebstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq install -y \
      --no-install-recommends mmdebstrap >/dev/null
  # What a fresh installation has: the required and important packages and nothing else.
  # dpkg skips its syncs there: the chroot does not outlive a crash.
  mmdebstrap --quiet --variant=important --mode=root --dpkgopt=force-unsafe-io \
    "$release" "$chroot_dir" "$mirror"
}

# The kernel's file systems, a terminal and shared memory, as on a booted machine; and the
# host's name servers, which the chroot's apt uses.
enter_chroot() {
  mount_inside proc -t proc proc
  mount_inside sys -t sysfs sysfs
  mount_inside dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
  ln -sfn pts/ptmx "$chroot_dir/dev/ptmx"
  mount_inside dev/shm -t tmpfs -o mode=1777 tmpfs
  cp --dereference /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
}

# The tree as it is here, without its builds and history; its time comes along, since the
# copy has no history to read it from.
copy_source() {
  rm -rf "$chroot_dir/root/calculator"
  mkdir -p "$chroot_dir/root/calculator"
  tar -C "$source_tree" --exclude=./build --exclude=./.git -c . |
    tar -C "$chroot_dir/root/calculator" -x
}
source_date=${SOURCE_DATE_EPOCH:-$(git -C "$source_tree" log -1 --format=%ct 2>/dev/null || true)}

# Runs a command in the copied tree inside the chroot, with a clean environment as a login
# there has.
inside() {
  chroot "$chroot_dir" /usr/bin/env -i HOME=/root USER=root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CI:+CI=$CI} ${source_date:+SOURCE_DATE_EPOCH=$source_date} \
    bash -c "cd /root/calculator && $1"
}

started=$SECONDS
step "reach the registry" reach_registry
step "make the chroot" make_chroot
step "mount" enter_chroot
step "copy the tree" copy_source
step "set up (scripts/setup.sh test)" inside "bash scripts/setup.sh test"
step "versions" inside 'grep PRETTY_NAME /etc/os-release; g++ --version | head -n 1; dpkg-query -W qt6-base-dev; clang --version | head -n 1'
step "build (default preset)" inside "cmake --preset default >/dev/null && cmake --build --preset default"
# A test that fails is run once more before the step fails: here the end-to-end test on
# weston with XWayland has lost a key typed right after a Tab in two of three runs of the
# whole suite, under the parallel run's load only (never alone, never on the host, whose run
# before this one gives every test one chance). Drop this once that test waits for the focus.
step "test (ctest --preset default)" inside "ctest --preset default -j2 --output-on-failure --repeat until-pass:2"
step "build the fuzzers (clang)" inside "cmake --preset fuzz >/dev/null && cmake --build --preset fuzz"
step "package and lintian (scripts/package.sh)" inside "bash scripts/package.sh"
say "all steps passed in $((SECONDS - started)) s"
