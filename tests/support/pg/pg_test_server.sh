#!/usr/bin/env bash
# A private PostgreSQL server on loopback for tests and for scripts/run, with the ticket
# databases and an ODBC data source of its own.
#
#   pg_test_server.sh start DIR [Z...]   make DIR (it must not exist; its parent must be
#                                        reachable by the postgres user when run as root,
#                                        /tmp is), a cluster in it on a free port of 127.0.0.1,
#                                        a role with a random password and the databases:
#                                          ticket_machine  pool tables halvern_z<Z> for each Z
#                                                          given, 999 free six-digit numbers
#                                                          from (Z mod 1000)*1000+1
#                                          beacons         prog_records_new
#                                          vsr             dbo.tarn2_ticket_machine
#   pg_test_server.sh pause DIR          stop the server, keep the cluster
#   pg_test_server.sh crash DIR          stop the server at once, as a crash or a power loss
#                                        would (what had not reached its disk is lost)
#   pg_test_server.sh resume DIR         start it again on the same port (after a crash it
#                                        recovers first)
#   pg_test_server.sh kill-backend DIR   kill a backend of its own (SIGKILL), as the kernel's
#                                        out-of-memory killer would: the server ends every
#                                        session and recovers without a restart; waits until
#                                        it serves again
#   pg_test_server.sh freeze DIR         suspend the server's processes (SIGSTOP): connections
#                                        stay open and nothing answers, as with a hung server
#   pg_test_server.sh thaw DIR           let them run again (SIGCONT)
#   pg_test_server.sh freeze-main DIR    suspend the postmaster only: open connections work,
#                                        new ones wait
#   pg_test_server.sh thaw-main DIR      let it run again
#   pg_test_server.sh psql DIR DB ARGS   run psql as the cluster's administrator on DB
#   pg_test_server.sh stop DIR           stop the server and remove DIR
#   pg_test_server.sh guard DIR          the stop of the test guard (tests/support/guard),
#                                        once the program that started the server has ended
#                                        without stopping it: waits for a start or a resume
#                                        still under way, then stops the server and removes DIR
#
# start writes into DIR:
#   server.env    PGHOST, PGPORT, VESSORA_PG_USER, VESSORA_PG_PASSWORD, ODBCSYSINI, ODBCINI
#                 (shell assignments; export ODBCSYSINI and ODBCINI before a client uses the
#                 data source "VSR")
#   Vessora.ini   site settings ([ticketOdbc], [ticketPg]) pointing at the server; put it into
#                 the machine-wide configuration folder
#   odbc/         odbcinst.ini (psqlODBC) and odbc.ini (data source VSR, database vsr)
#   server.log    the server's log, every statement included (log_statement = all)
# As root, initdb, pg_ctl and psql run as the postgres user.
set -euo pipefail

usage() { sed -n '2,42p' "$0" >&2; exit 2; }
[ $# -ge 2 ] || usage
cmd=$1
dir=$2
shift 2

pg_bin=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then pg_bin=$d; break; fi
done
if [ -z "$pg_bin" ]; then
  pg_bin=$(dirname "$(command -v pg_ctl 2>/dev/null || echo /nonexistent/pg_ctl)")
fi
[ -x "$pg_bin/pg_ctl" ] || { echo "PostgreSQL server programs not found (package postgresql)" >&2; exit 1; }
psql_bin="$pg_bin/psql"
[ -x "$psql_bin" ] || psql_bin=$(command -v psql)

admin=vsradmin
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

admin_psql() {
  local db=$1
  shift
  as_owner "$psql_bin" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$(cat "$dir/port")" -U "$admin" -d "$db" "$@"
}

# The folder holding DIR stays locked while a start or a resume runs, so that the guard's stop
# comes after it.
lock_parent() {
  exec 9<"$(dirname "$dir")"
  flock 9
}

# The server does not inherit the lock that start and resume hold (see guard).
start_server() {
  as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 120 \
    -o "-p $(cat "$dir/port")" start >/dev/null 9<&-
}

stop_server() {
  if [ -d "$dir/data" ]; then
    bash "$0" thaw "$dir" 2>/dev/null || true
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

case "$cmd" in
start)
  # A start after the guard has removed the folder makes none.
  lock_parent
  [ -d "$(dirname "$dir")" ] || { echo "$(dirname "$dir") is gone" >&2; exit 1; }
  [ -e "$dir" ] && { echo "$dir exists already" >&2; exit 1; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
    runuser -u postgres -- test -w "$dir" || {
      echo "$dir is not reachable by the postgres user (use a folder under /tmp)" >&2
      exit 1
    }
  fi
  # The cluster goes with its test: nothing of it need reach the disk (the server runs without
  # fsync too), and a cluster initdb has synced is slow to make and to remove on a busy disk.
  as_owner "$pg_bin/initdb" -D "$dir/data" -U "$admin" -A trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
log_statement = 'all'
log_line_prefix = '%m [%p] %d '
fsync = off
# A commit is written out before it is answered: a crash or a killed backend loses no commit
# (fsync being off, nothing waits for the disk).
synchronous_commit = on
full_page_writes = off
max_connections = 40
CONF
  # pg_hba: the administrator through the socket only; everyone else by password on loopback.
  as_owner tee "$dir/data/pg_hba.conf" >/dev/null <<HBA
local all $admin trust
host all all 127.0.0.1/32 scram-sha-256
HBA
  started=0
  for _ in 1 2 3 4 5; do
    free_port | as_owner tee "$dir/port" >/dev/null
    if start_server 2>>"$dir/start.err"; then started=1; break; fi
  done
  [ "$started" -eq 1 ] || { cat "$dir/start.err" "$dir/server.log" >&2; exit 1; }
  # A start that fails from here on stops the server it started.
  trap 'as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true' EXIT
  port=$(cat "$dir/port")

  user=vessora
  password=$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')
  admin_psql postgres <<SQL
CREATE ROLE $user LOGIN PASSWORD '$password';
CREATE DATABASE ticket_machine OWNER $user;
CREATE DATABASE beacons OWNER $user;
CREATE DATABASE vsr OWNER $user;
SQL
  {
    echo "SET ROLE $user;"
    for z in "$@"; do
      [[ "$z" =~ ^[0-9]+$ ]] || { echo "not a Z number: $z" >&2; exit 2; }
      z=$((10#$z))
      echo "CREATE TABLE public.halvern_z$z (id integer PRIMARY KEY, beaconid text,"
      echo "  date_taken timestamp DEFAULT now(), changed_by text, ref text);"
      echo "INSERT INTO public.halvern_z$z (id) SELECT $((z % 1000 * 1000)) + n FROM generate_series(1, 999) AS n;"
    done
  } | admin_psql ticket_machine
  admin_psql beacons <<SQL
SET ROLE $user;
CREATE TABLE public.prog_records_new (beaconid text, hexid text, beacon_type text,
  date_added timestamp DEFAULT now(), changed_by text, ref text, battery_exp text, csn text,
  batchnumber text, nb_year text, part_number text, nb_mark text, coded_protocol text,
  mid text, prog_version text);
SQL
  admin_psql vsr <<SQL
SET ROLE $user;
CREATE SCHEMA dbo;
CREATE TABLE dbo.tarn2_ticket_machine (serial integer, partNumber text, tac integer,
  software text, hardware text, changed_by text, dateProg date,
  dateAdded timestamp DEFAULT now(), HexID text, bType text, battSize text, squelch text,
  csFreq text, homFreq text);
SQL

  driver=""
  for f in /usr/lib/*/odbc/psqlodbcw.so /usr/lib/odbc/psqlodbcw.so; do
    [ -f "$f" ] && { driver=$f; break; }
  done
  [ -n "$driver" ] || { echo "psqlODBC not found (package odbc-postgresql)" >&2; exit 1; }
  mkdir -p "$dir/odbc"
  cat >"$dir/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$driver
INI
  cat >"$dir/odbc/odbc.ini" <<INI
[VSR]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$port
Database=vsr
INI
  cat >"$dir/Vessora.ini" <<INI
[ticketOdbc]
dataSource=VSR
host=127.0.0.1
user=$user
password=$password

[ticketPg]
host=127.0.0.1
user=$user
password=$password
port=$port
INI
  cat >"$dir/server.env" <<ENV
PGHOST=127.0.0.1
PGPORT=$port
VESSORA_PG_USER=$user
VESSORA_PG_PASSWORD=$password
ODBCSYSINI=$dir/odbc
ODBCINI=$dir/odbc/odbc.ini
ENV
  chmod 600 "$dir/Vessora.ini" "$dir/server.env"
  trap - EXIT
  ;;
pause)
  as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  ;;
crash)
  # Server processes stopped without a checkpoint: what no commit wrote out is lost (a
  # transaction still open, an id it took that nothing wrote).
  as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  ;;
resume)
  lock_parent
  start_server
  ;;
kill-backend)
  ready() { grep -c "database system is ready to accept connections" "$dir/server.log" || true; }
  before=$(ready)
  admin_psql postgres -At -c "SELECT pg_sleep(120)" >/dev/null 2>&1 &
  sleeper=$!
  pid=""
  for _ in $(seq 1200); do
    pid=$(admin_psql postgres -At -c "SELECT pid FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(120)'" 2>/dev/null || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "no backend to kill" >&2; exit 1; }
  as_owner kill -KILL "$pid"
  wait "$sleeper" || true
  # Served again once the recovery has ended.
  for _ in $(seq 1200); do
    if [ "$(ready)" -gt "$before" ] && admin_psql postgres -At -c "SELECT 1" >/dev/null 2>&1; then
      exit 0
    fi
    sleep 0.1
  done
  echo "the server did not serve again after the backend was killed" >&2
  exit 1
  ;;
freeze | thaw)
  # The postmaster (first line of postmaster.pid) and its children, by process id.
  main=$(as_owner head -n 1 "$dir/data/postmaster.pid")
  signal=$([ "$cmd" = freeze ] && echo STOP || echo CONT)
  kill -s "$signal" "$main" $(pgrep -P "$main")
  ;;
freeze-main | thaw-main)
  main=$(as_owner head -n 1 "$dir/data/postmaster.pid")
  kill -s "$([ "$cmd" = freeze-main ] && echo STOP || echo CONT)" "$main"
  ;;
psql)
  [ $# -ge 1 ] || usage
  db=$1
  shift
  admin_psql "$db" "$@"
  ;;
guard)
  if [ -d "$(dirname "$dir")" ]; then
    exec 9<"$(dirname "$dir")"
    flock -w 600 9 || true
  fi
  stop_server
  ;;
stop)
  stop_server
  ;;
*)
  usage
  ;;
esac
