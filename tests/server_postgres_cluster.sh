#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, never the system's own:
#   server_postgres_cluster.sh start STATE   starts one and writes how to reach it to STATE
#   server_postgres_cluster.sh stop STATE    stops the one STATE names and deletes it
# It runs from the Debian server package's programs, in a folder of its own made by mktemp,
# on 127.0.0.1 and a free port, with its socket in that folder. PostgreSQL refuses to run as
# root, so under root (CI) it runs as the package's postgres user, else as the current user.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then (cd "$dir" && runuser -u postgres -- "$@"); else (cd "$dir" && "$@"); fi
}

stop() {
  [ -f "$state" ] || return 0
  dir=$(sed -n 's/^KV_PG_DIR=//p' "$state")
  bin=$(sed -n 's/^KV_PG_BIN=//p' "$state")
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" stop -D "$dir/data" -m immediate -w >/dev/null 2>&1 || true
  fi
  [ -n "$dir" ] && rm -rf "$dir"
  rm -f "$state"
}

case "$action" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "usage: $0 start|stop STATE" >&2; exit 2 ;;
esac

# One left by a run that was cut short goes first.
stop
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "no PostgreSQL server programs in /usr/lib/postgresql/*/bin (scripts/bootstrap installs them)" >&2
  exit 1
fi
dir=$(mktemp -d)
started=0
trap '[ "$started" = 1 ] || { as_owner "$bin/pg_ctl" stop -D "$dir/data" -m immediate >/dev/null 2>&1 || true; rm -rf "$dir"; }' EXIT
password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$password" >"$dir/password"
chmod 600 "$dir/password"
[ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir"
as_owner "$bin/initdb" -D "$dir/data" -U krantovar --auth=scram-sha-256 --pwfile="$dir/password" \
  -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# A port found free may be taken before the server binds it: then another.
for attempt in 1 2 3 4 5; do
  port=$(free_port)
  if as_owner "$bin/pg_ctl" start -D "$dir/data" -w -t 60 -l "$dir/server.log" \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir" >/dev/null; then
    break
  fi
  port=""
done
[ -n "$port" ] || { cat "$dir/server.log" >&2; exit 1; }

# The clients' password file, readable by whoever runs the tests only.
client="$dir/client.pgpass"
printf '127.0.0.1:%s:*:krantovar:%s\n' "$port" "$password" >"$client"
chmod 600 "$client"
[ "$(id -u)" -eq 0 ] && chown root: "$client"
cat >"$state" <<END
KV_PG_DIR=$dir
KV_PG_BIN=$bin
KV_PG_URL=postgresql://krantovar@127.0.0.1:$port
KV_PG_PASSFILE=$client
END
started=1
echo "PostgreSQL for the tests on 127.0.0.1:$port in $dir"
