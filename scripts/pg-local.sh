#!/usr/bin/env bash
# A PostgreSQL 15 cluster of the boards service's own, in a folder:
#   scripts/pg-local.sh start DIR [PORT]   initdb when DIR holds none, then start it and wait
#   scripts/pg-local.sh stop DIR           stop it (fast: open sessions are ended)
#   scripts/pg-local.sh url DIR            the connection URI of its database "starwake"
# It listens on a unix socket in DIR/socket only, never on TCP; PORT (5432 unless given, then
# kept for the next start) names the socket, so clusters in different folders run side by side.
# Root cannot run PostgreSQL: as root the cluster belongs to the system user postgres.
set -euo pipefail

usage() {
  echo "usage: $0 start DIR [PORT] | stop DIR | url DIR" >&2
  exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
case "$command" in
  start) [ $# -le 3 ] || usage ;;
  stop | url) [ $# -eq 2 ] || usage ;;
  *) usage ;;
esac
# The URI and the server want it absolute; the folder itself may not exist yet.
case "$dir" in
  /*) ;;
  *) dir="$(pwd)/$dir" ;;
esac
dir="${dir%/}"

bin=/usr/lib/postgresql/15/bin
if [ ! -x "$bin/pg_ctl" ]; then
  if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/pg_ctl" ]; then
    bin=$(pg_config --bindir)
  else
    echo "pg-local: PostgreSQL 15's server is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
fi

data="$dir/data"
socket="$dir/socket"
portFile="$dir/port"

# The cluster's own tools, as its owner: postgres when run as root, else the caller.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

saved_port() {
  if [ -f "$portFile" ]; then cat "$portFile"; else echo 5432; fi
}

# Percent-encoded for the URI's query: anything but the unreserved characters and '/'.
encode() {
  local s=$1 out= c i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    case "$c" in
      [A-Za-z0-9._~/-]) out+=$c ;;
      *) out+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  printf '%s' "$out"
}

running() {
  [ -f "$data/PG_VERSION" ] && as_owner "$bin/pg_ctl" status -D "$data" >/dev/null 2>&1
}

# The postgres user must reach DIR through every folder above it.
check_reachable() {
  local up
  up=$(dirname "$dir")
  if ! (cd / && runuser -u postgres -- test -x "$up"); then
    echo "pg-local: the user postgres cannot reach $up (every folder above DIR must be" \
      "traversable: chmod o+x)" >&2
    exit 1
  fi
}

init_cluster() {
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    check_reachable
    chown postgres:postgres "$dir"
  fi
  chmod 0700 "$dir"
  as_owner mkdir -p "$socket"
  as_owner chmod 0700 "$socket"
  # Trust on the socket only: its folder is the owner's alone (and root's), and TCP is off.
  as_owner "$bin/initdb" -D "$data" -U postgres -E UTF8 --no-locale \
    --auth-local=trust --auth-host=reject >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    echo "pg-local: initdb failed in $data" >&2
    exit 1
  }
  as_owner tee -a "$data/postgresql.conf" >/dev/null <<EOF

# scripts/pg-local.sh: a unix socket in the cluster's folder, no TCP; durable commits.
listen_addresses = ''
unix_socket_directories = '$socket'
unix_socket_permissions = 0700
fsync = on
synchronous_commit = on
logging_collector = off
EOF
}

start() {
  local port=${1:-$(saved_port)}
  case "$port" in
    '' | *[!0-9]*) echo "pg-local: PORT must be a number, not '$port'" >&2; exit 2 ;;
  esac
  if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "pg-local: PORT must be 1 to 65535, not $port" >&2
    exit 2
  fi
  if running; then
    echo "pg-local: already running in $dir ($(url))"
    return 0
  fi
  [ -f "$data/PG_VERSION" ] || init_cluster
  if [ "$(id -u)" -eq 0 ]; then check_reachable; fi
  printf '%s\n' "$port" | as_owner tee "$portFile" >/dev/null
  as_owner "$bin/pg_ctl" start -D "$data" -w -t 120 -l "$dir/postgresql.log" \
    -o "-p $port" >/dev/null || {
    tail -n 20 "$dir/postgresql.log" >&2 || true
    echo "pg-local: PostgreSQL did not start in $dir" >&2
    exit 1
  }
  local tries=0
  until "$bin/pg_isready" -q -h "$socket" -p "$port" -U postgres; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ]; then
      echo "pg-local: PostgreSQL in $dir does not answer" >&2
      exit 1
    fi
    sleep 0.1
  done
  local psql=("$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U postgres)
  if [ -z "$("${psql[@]}" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'starwake'")" ]; then
    "${psql[@]}" -d postgres -c "CREATE DATABASE starwake"
  fi
  echo "pg-local: running in $dir ($(url))"
}

stop() {
  if ! running; then
    echo "pg-local: not running in $dir"
    return 0
  fi
  as_owner "$bin/pg_ctl" stop -D "$data" -m fast -w -t 120 >/dev/null
  echo "pg-local: stopped in $dir"
}

url() {
  printf 'postgresql:///starwake?host=%s&port=%s&user=postgres\n' "$(encode "$socket")" \
    "$(saved_port)"
}

case "$command" in
  start) start "${3:-}" ;;
  stop) stop ;;
  url) url ;;
esac
