#!/usr/bin/env bash
# Installs the distribution packages the build needs (the boards service's too: PostgreSQL's
# server, which its tests and ./serve start in folders of their own, libpqxx, cpp-httplib and
# OpenSSL). As root it runs apt-get itself; otherwise it prints the one command to run and stops.
set -euo pipefail

packages=(cmake g++ clang make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core
  nlohmann-json3-dev desktop-file-utils appstream dpkg-dev
  postgresql libpqxx-dev libcpp-httplib-dev libssl-dev libcurl4-openssl-dev strace)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: missing packages (${missing[*]}) and no apt-get here; install them with your package manager" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages. Run this once, then try again:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

# Another package manager (an unattended upgrade, a software centre) may hold apt's and dpkg's
# locks for minutes; apt-get would fail at once. So set-up waits for them, ten minutes at most in
# all, and says so once.
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)
deadline=$((SECONDS + 600))
waiting=

# Whether a lock is held on any of them now, as the kernel's table of locks (/proc/locks) has it:
# it needs no tool and reads the same in every language. Its lines name a file as
# MAJOR:MINOR:INODE, the device's numbers in hex.
locks_held() {
  local file dev ids=() id fields field
  for file in "${locks[@]}"; do
    [ -e "$file" ] || continue
    dev=$(stat -c '%d' "$file")
    ids+=("$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
      "$(stat -c '%i' "$file")")")
  done
  [ ${#ids[@]} -gt 0 ] && [ -r /proc/locks ] || return 1
  while read -r -a fields; do
    for id in "${ids[@]}"; do
      for field in "${fields[@]}"; do [ "$field" = "$id" ] && return 0; done
    done
  done </proc/locks
  return 1
}

# apt-get once no other package manager holds the locks. One that takes them between the look
# and apt-get's own is waited for too: apt-get's dpkg lock waits out the time left, and any other
# lock apt-get could not take sends it round again.
apt_get() {
  local status
  while :; do
    while locks_held; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "setup: another package manager has held the dpkg lock for 10 minutes; try again once it is done" >&2
        return 100
      fi
      if [ -z "$waiting" ]; then
        echo "setup: waiting for another package manager to finish (dpkg lock) ..." >&2
        waiting=1
      fi
      sleep 2
    done
    status=0
    apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" ||
      status=$?
    [ "$status" -ne 0 ] && [ "$SECONDS" -lt "$deadline" ] && locks_held && continue
    return "$status"
  done
}

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
