#!/usr/bin/env bash
# Runs the README's test command on a fresh Debian release, in a chroot made from Debian's
# registry, on the tree it is run from (committed or not).
#   bash scripts/chroot-test.sh trixie|forky
# - needs: root; installs mmdebstrap when missing;
# - does: the run set of scripts/setup.sh alone and the run preset's build (that set is enough
#   to build the program), then `bash scripts/test.sh` as it is;
# - CHROOT_DIR=DIR: the chroot made in DIR, or the one there used, and kept with its builds (a
#   repeated run skips the chroot's making and the installs, and builds only what changed);
# - CHROOT_MIRROR=URL: the packages from there, not from the host's own Debian mirror.
# - DRY_RUN=1: each step and its command named, in order, and none run (no root needed).
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD

release=${1:-}
case "$release" in
  trixie | forky) ;;
  *)
    echo "Usage: chroot-test.sh trixie|forky" >&2
    exit 2
    ;;
esac

say() { echo "chroot-test ($release): $*" >&2; }

if [[ $(id -u) -ne 0 && -z ${DRY_RUN:-} ]]; then
  say "making and entering a chroot needs root: sudo bash scripts/chroot-test.sh $release"
  exit 1
fi

# The host's own Debian mirror: the first archive whose suite is a release, not its updates.
host_mirror() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    awk '$2 !~ /-/ { print $1; exit }'
}
mirror=${CHROOT_MIRROR:-$(host_mirror)}
mirror=${mirror:-http://deb.debian.org/debian/}

# ---- The chroot and what is mounted in it, undone however the script ends -------------------
keep_chroot=false
if [[ -n "${CHROOT_DIR:-}" ]]; then
  chroot_dir=$(realpath -m "$CHROOT_DIR")
  keep_chroot=true
else
  chroot_dir=$(mktemp -d "/var/tmp/calculator-$release.XXXXXX")
fi
mounted=()

step_prefix="chroot-test ($release): "
source scripts/step.sh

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
  report_failed_step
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

# ---- The registry --------------------------------------------------------------------------
# A registry frozen at a date (a snapshot) serves Release files whose Valid-Until may have
# passed; a release still in testing has one that lasts only a week. Only then does the
# chroot's apt, and no other, skip that check.
apt_options=()

release_has_expired() {
  local release_file=$1 valid_until
  valid_until=$(sed -n 's/^Valid-Until: //p' "$release_file")
  [[ -n "$valid_until" ]] && (($(date -d "$valid_until" +%s) < $(date +%s)))
}

reach_registry() {
  local release_file
  release_file=$(mktemp)
  if ! timeout 60 /usr/lib/apt/apt-helper download-file "${mirror%/}/dists/$release/InRelease" \
    "$release_file" >/dev/null 2>&1; then
    rm -f "$release_file"
    say "cannot reach Debian's registry at $mirror for $release; set CHROOT_MIRROR to one that answers"
    return 1
  fi
  if release_has_expired "$release_file"; then
    say "the registry's $release is past its Valid-Until; the chroot's apt will not check it"
    apt_options=(--aptopt='Acquire::Check-Valid-Until "false"')
  fi
  rm -f "$release_file"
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
    "${apt_options[@]}" "$release" "$chroot_dir" "$mirror"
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

# ---- The tree ------------------------------------------------------------------------------
copy=$chroot_dir/root/calculator
source_date=${SOURCE_DATE_EPOCH:-$(git -C "$source_tree" log -1 --format=%ct 2>/dev/null || true)}

# The tree as it is here, without its builds; a kept chroot keeps the builds of its last run.
# The copy becomes a repository of one commit, at the time of the tree's last, since the house
# style lists the files git knows and the build reads its time from the last commit.
copy_source() {
  mkdir -p "$copy"
  find "$copy" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
  tar -C "$source_tree" --exclude=./build --exclude=./.git -c . | tar -C "$copy" -x
  git -C "$copy" init --quiet
  git -C "$copy" add --all
  GIT_AUTHOR_DATE=${source_date:+@$source_date} GIT_COMMITTER_DATE=${source_date:+@$source_date} \
    git -C "$copy" -c user.name=chroot-test -c user.email=chroot-test@localhost \
    commit --quiet --no-verify --message "The tree under test"
}

# Runs a command in the copied tree inside the chroot, with a clean environment as a login
# there has; only the build's parallelism comes along from here, for a machine that is shared.
inside() {
  chroot "$chroot_dir" /usr/bin/env -i HOME=/root USER=root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CI:+CI=$CI} ${source_date:+SOURCE_DATE_EPOCH=$source_date} \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    bash -c "cd /root/calculator && $1"
}

started=$SECONDS
step "reach the registry" reach_registry
step "make the chroot" make_chroot
step "mount" enter_chroot
step "copy the tree" copy_source
step "set up the run set (scripts/setup.sh)" inside "bash scripts/setup.sh"
step "versions" inside 'grep PRETTY_NAME /etc/os-release; g++ --version | head -n 1; dpkg-query -W qt6-base-dev'
step "build the program alone (run preset)" inside "cmake --preset run >/dev/null && cmake --build --preset run"
step "the README's test command (scripts/test.sh)" inside "bash scripts/test.sh"
[[ -n ${DRY_RUN:-} ]] || say "all steps passed in $((SECONDS - started)) s"
