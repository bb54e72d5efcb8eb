#!/usr/bin/env bash
# Throw-away PostgreSQL and MariaDB servers for the tests against database servers.
#
#   throwaway_servers.sh start STATE_DIR   start both in a new temporary folder; write
#                                          STATE_DIR/servers.env describing them
#   throwaway_servers.sh stop STATE_DIR    stop them by process id, remove the folder
#
# Each server listens on a Unix socket in the temporary folder only (no TCP port at
# all), with its data folder beside it. As root, PostgreSQL runs as the user postgres
# (it refuses root) and MariaDB with --user=mysql; as any other user both run as that
# user. A server whose programs are not installed, or that has no user to run as, is
# marked skipped in servers.env with the reason; one that is installed but does not
# start fails the start.
#
# A watchdog stops the servers when the process that called "start" ends (ctest, or
# the shell of a hand-run start) or after two hours, so that no server outlives its
# test run even when "stop" never comes.
#
# servers.env (sourced by "stop", read line by line by the tests):
#   SERVERS_ROOT=<temporary folder>
#   POSTGRES_SKIP=<reason> | POSTGRES_SOCKET_DIR, POSTGRES_PORT, POSTGRES_PID, POSTGRES_BIN,
#                            POSTGRES_SUPERUSER
#   MARIADB_SKIP=<reason>  | MARIADB_SOCKET, MARIADB_PID, MARIADB_SUPERUSER
#   WATCHDOG_PID=<pid>
set -euo pipefail

command_word="${1:-}"
state_dir="${2:-}"
if [ -z "$command_word" ] || [ -z "$state_dir" ]; then
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
fi
state_file="$state_dir/servers.env"

# A process id still names the server started here: the program still runs with our
# data folder on its command line (a pid can be reused once the process is gone).
ours() {
  local pid="$1" folder="$2"
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$folder"
}

# Sends the signal to the server and waits (up to 30 s) for it to end, then kills it.
stop_pid() {
  local pid="$1" folder="$2" signal="$3"
  ours "$pid" "$folder" || return 0
  kill "-$signal" "$pid" 2>/dev/null || return 0
  for _ in $(seq 300); do
    ours "$pid" "$folder" || return 0
    sleep 0.1
  done
  echo "server $pid did not stop within 30 s; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

stop_all() {
  [ -f "$state_file" ] || return 0
  local SERVERS_ROOT="" POSTGRES_PID="" MARIADB_PID="" WATCHDOG_PID=""
  # shellcheck disable=SC1090
  . "$state_file"
  # Both at once, and neither writes what is about to be thrown away: SIGQUIT is
  # PostgreSQL's immediate shutdown (no checkpoint); SIGTERM MariaDB's normal one, which
  # its start options keep from flushing pages and dumping the buffer pool.
  local waits=()
  stop_pid "$POSTGRES_PID" "$SERVERS_ROOT/postgres" QUIT &
  waits+=($!)
  stop_pid "$MARIADB_PID" "$SERVERS_ROOT/mariadb" TERM &
  waits+=($!)
  wait "${waits[@]}"
  if [ -n "$WATCHDOG_PID" ] && [ "$WATCHDOG_PID" != "${BASHPID:-$$}" ]; then
    kill "$WATCHDOG_PID" 2>/dev/null || true
  fi
  case "$SERVERS_ROOT" in
    /*/ilvane-servers.*) rm -rf "$SERVERS_ROOT" ;;
  esac
  rm -f "$state_file"
}

# The user a server runs as: root hands it to its service user.
service_user() {
  local wanted="$1"
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id -u "$wanted" >/dev/null 2>&1; then
    echo "$wanted"
  fi
}

# Marks the server PREFIX (POSTGRES, MARIADB) as not available, with the reason.
skip() {
  echo "$1_SKIP='$2'" >>"$state_file"
}

# The folder below the temporary one where a server keeps its data and its socket,
# reachable by its user only.
server_folder() {
  local folder="$root/$1"
  mkdir -m 700 "$folder"
  chown "$2" "$folder"
  echo "$folder"
}

as_user() {
  local user="$1"
  shift
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

start_postgres() {
  local bin="" user folder
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && [ -x "$candidate/postgres" ] && bin="$candidate"
  done
  if [ -z "$bin" ]; then
    skip POSTGRES "PostgreSQL is not installed (Debian package postgresql)"
    return 0
  fi
  user="$(service_user postgres)"
  if [ -z "$user" ]; then
    skip POSTGRES "running as root, and there is no user postgres to run PostgreSQL as"
    return 0
  fi
  folder="$(server_folder postgres "$user")"
  # The C.UTF-8 locale orders text by its bytes, as SQLite does.
  # Small WAL segments and no WAL kept for replication keep the folder small: it is
  # removed at the end, and a smaller one goes faster.
  as_user "$user" "$bin/initdb" --no-sync --wal-segsize=1 -D "$folder/data" -U postgres --encoding=UTF8 \
    --locale=C.UTF-8 --auth-local=scram-sha-256 --auth-host=reject >"$root/postgres-initdb.log" 2>&1 || {
    cat "$root/postgres-initdb.log" >&2
    return 1
  }
  # The superuser (tests load the databases as it) needs no password on this private
  # socket; every other login gives its password.
  # shellcheck disable=SC2016 # $1 is the inner shell's.
  as_user "$user" sh -c 'printf "%s\n" "local all postgres trust" "local all all scram-sha-256" >"$1"' \
    sh "$folder/data/pg_hba.conf"
  as_user "$user" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k '$folder' -p 5432 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB -c max_connections=40 -c wal_level=minimal -c max_wal_senders=0 -c min_wal_size=2MB -c max_wal_size=16MB" \
    start >/dev/null </dev/null || {
    cat "$folder/server.log" >&2
    return 1
  }
  local pid
  pid="$(head -n 1 "$folder/data/postmaster.pid")"
  {
    echo "POSTGRES_SOCKET_DIR=$folder"
    echo "POSTGRES_PORT=5432"
    echo "POSTGRES_PID=$pid"
    echo "POSTGRES_BIN=$bin"
    echo "POSTGRES_SUPERUSER=postgres"
  } >>"$state_file"
}

start_mariadb() {
  local user folder
  local server
  server="$(command -v mariadbd || echo /usr/sbin/mariadbd)"
  if [ ! -x "$server" ] || ! command -v mariadb-install-db >/dev/null 2>&1; then
    skip MARIADB "MariaDB is not installed (Debian package mariadb-server)"
    return 0
  fi
  user="$(service_user mysql)"
  if [ -z "$user" ]; then
    skip MARIADB "running as root, and there is no user mysql to run MariaDB as"
    return 0
  fi
  folder="$(server_folder mariadb "$user")"
  local options=(--no-defaults "--datadir=$folder/data" "--socket=$folder/mysqld.sock" --skip-networking
    "--pid-file=$folder/mysqld.pid" "--log-error=$folder/server.log" --skip-log-bin
    --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-buffer-pool-size=32M
    --innodb-log-file-size=8M --innodb-fast-shutdown=2 --innodb-buffer-pool-dump-at-shutdown=OFF --innodb-buffer-pool-load-at-startup=OFF
    --performance-schema=OFF --skip-name-resolve --character-set-server=utf8mb4
    --collation-server=utf8mb4_bin)
  [ "$(id -u)" -eq 0 ] && options+=("--user=$user")
  # root@localhost without a password: only the socket in this private folder reaches it.
  mariadb-install-db --no-defaults "--datadir=$folder/data" "--user=$user" --skip-test-db \
    --auth-root-authentication-method=normal --skip-name-resolve >"$root/mariadb-install.log" 2>&1 || {
    cat "$root/mariadb-install.log" >&2
    return 1
  }
  setsid "$server" "${options[@]}" </dev/null >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 300); do
    [ -S "$folder/mysqld.sock" ] && mariadb-admin --no-defaults "--socket=$folder/mysqld.sock" -u root ping \
      >/dev/null 2>&1 && break
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$folder/server.log" >&2
      return 1
    fi
    sleep 0.1
  done
  {
    echo "MARIADB_SOCKET=$folder/mysqld.sock"
    echo "MARIADB_PID=$pid"
    echo "MARIADB_SUPERUSER=root"
  } >>"$state_file"
}

watchdog() {
  local watched="$1"
  local deadline=$((SECONDS + 7200))
  while kill -0 "$watched" 2>/dev/null && [ $SECONDS -lt $deadline ] && [ -f "$state_file" ]; do
    sleep 2
  done
  stop_all
}

case "$command_word" in
  start)
    mkdir -p "$state_dir"
    stop_all
    root="$(mktemp -d "${TMPDIR:-/tmp}/ilvane-servers.XXXXXX")"
    # The service users must reach their folders below it.
    chmod 755 "$root"
    echo "SERVERS_ROOT=$root" >"$state_file"
    if ! start_postgres || ! start_mariadb; then
      stop_all
      exit 1
    fi
    watched="$PPID"
    setsid bash "$0" watch "$state_dir" "$watched" </dev/null >/dev/null 2>&1 &
    echo "WATCHDOG_PID=$!" >>"$state_file"
    cat "$state_file"
    ;;
  watch)
    watchdog "${3:?}"
    ;;
  stop)
    stop_all
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
