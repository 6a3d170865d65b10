#!/usr/bin/env bash
# The tests' own Firebird server: runs as the user who runs the tests (no system service, no root
# needed), with its own configuration, security database and lock folder under FOLDER, listening on
# a free loopback port.
#
#   firebird_server.sh start FOLDER [PID]   start it unless it runs already; it stops by itself
#                                           when process PID ends (default: the caller, i.e. CTest)
#   firebird_server.sh stop FOLDER          stop it
#
# On start FOLDER gets "address" (127.0.0.1/PORT), "port" and "password" (SYSDBA's, made up for
# this run, readable by the owner only). The server's own log is FOLDER/firebird.log.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?folder}
watch=${3:-$PPID}
root=${KOVARO_FIREBIRD_ROOT:-/usr/lib/x86_64-linux-gnu/firebird/3.0}
server=${KOVARO_FIREBIRD_SERVER:-/usr/sbin/firebird}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

running() {
  [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null
}

stop_server() {
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/server.pid" "$dir/address" "$dir/port"
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$cmd" in
stop)
  stop_server
  echo "Firebird-Testserver beendet."
  exit 0
  ;;
start) ;;
*)
  echo "usage: $0 start|stop FOLDER [PID]" >&2
  exit 2
  ;;
esac

exec 9>"$dir/.lock"
flock 9
if running && [ -f "$dir/address" ]; then
  echo "Firebird-Testserver läuft bereits: $(cat "$dir/address")"
  exit 0
fi
stop_server

[ -x "$server" ] || { echo "Der Firebird-Server ($server) ist nicht installiert (scripts/setup.sh)." >&2; exit 1; }

# The engine's files, as the program's own configuration folder has them: the character-set module
# must be a real file, the rest may be links.
rm -rf "$dir/conf"
mkdir -p "$dir/conf/intl" "$dir/lock"
for n in plugins lib UDF firebird.msg; do ln -s "$root/$n" "$dir/conf/$n"; done
cp "$root/intl/libfbintl.so" "$root/intl/fbintl.conf" "$dir/conf/intl/"
cp "$root/plugins.conf" "$dir/conf/"

# SYSDBA's password, new for every start.
umask 077
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
printf '%s' "$password" > "$dir/password"
rm -f "$dir/security3.fdb"

write_conf() {
  cat > "$dir/conf/firebird.conf" <<EOF
# The tests' own server.
ServerMode = Super
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
UserManager = Srp
UdfAccess = None
EOF
}

# The security database, made through the embedded engine of that configuration.
write_conf 0
printf "CREATE DATABASE '%s/security3.fdb';\nCREATE USER SYSDBA PASSWORD '%s';\nCOMMIT;\n" "$dir" "$password" |
  FIREBIRD="$dir/conf" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA > "$dir/isql.log" 2>&1 ||
  { echo "Die Benutzerdatenbank des Testservers kann nicht angelegt werden:" >&2; cat "$dir/isql.log" >&2; exit 1; }

started=""
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  listening "$port" && continue
  write_conf "$port"
  : > "$dir/conf/firebird.log"
  FIREBIRD="$dir/conf" FIREBIRD_LOCK="$dir/lock" setsid "$server" < /dev/null > "$dir/server.out" 2>&1 9>&- &
  pid=$!
  echo "$pid" > "$dir/server.pid"
  for _ in $(seq 100); do
    listening "$port" && { started=1; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$started" ] && break
  stop_server
done
if [ -z "$started" ]; then
  echo "Der Firebird-Testserver startet nicht:" >&2
  cat "$dir/server.out" "$dir/conf/firebird.log" >&2 2>/dev/null || true
  exit 1
fi

# It ends with the run that started it, also when that run is interrupted.
if [ "$watch" -gt 1 ] 2>/dev/null; then
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done; kill "$2" 2>/dev/null' \
    _ "$watch" "$pid" < /dev/null > /dev/null 2>&1 9>&- &
fi

echo "$port" > "$dir/port"
echo "127.0.0.1/$port" > "$dir/address"
echo "Firebird-Testserver läuft: 127.0.0.1/$port"
