#!/usr/bin/env bash
# The tests' own print server: a CUPS scheduler with its own configuration, spool and log under
# FOLDER, reachable only through a local socket (no network port), with these queues:
#   Kovaro-Test        keeps every job it is sent as FOLDER/ausgabe/Kovaro-Test-<job>.pdf, and the
#                      job's name (its title) beside it as Kovaro-Test-<job>.titel
#   Kovaro-Abgelehnt   refuses every job (as a printer that is switched off at the server)
# Both take what they are sent unchanged (Qt sends PDF), so the files can be read back.
#
#   cups_server.sh start FOLDER [PID]   start it unless it runs already; it stops by itself
#                                       when process PID ends (default: the caller, i.e. CTest)
#   cups_server.sh stop FOLDER          stop it
#
# On start FOLDER gets "server": the value for CUPS_SERVER (the socket's path).
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?folder}
watch=${3:-$PPID}
cupsd=${KOVARO_CUPSD:-/usr/sbin/cupsd}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

running() {
  [ -f "$dir/cupsd.pid" ] && kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null
}

stop_server() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/cupsd.pid" "$dir/server"
}

case "$cmd" in
stop)
  stop_server
  echo "CUPS-Testserver beendet."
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
if running && [ -S "$dir/cups.sock" ] && [ -f "$dir/server" ]; then
  echo "CUPS-Testserver läuft bereits: $(cat "$dir/server")"
  exit 0
fi
stop_server

# A local socket's path has room for 107 bytes.
[ ${#dir} -le 95 ] || { echo "Der Ordner des CUPS-Testservers ist zu lang für einen Socket: $dir" >&2; exit 1; }
[ -x "$cupsd" ] || { echo "Der CUPS-Server ($cupsd) ist nicht installiert (scripts/setup.sh)." >&2; exit 1; }

rm -rf "$dir/conf" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/bin" "$dir/ausgabe"
mkdir -p "$dir/conf/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" "$dir/ausgabe" "$dir/bin"

# The scheduler's programs are the system's, plus a backend of our own that keeps each job. A
# backend that only its owner may run is run as that owner (and the scheduler wants the folders
# of its programs to be writable by their owner only).
for n in /usr/lib/cups/*; do
  [ "$(basename "$n")" = backend ] || ln -s "$n" "$dir/bin/"
done
mkdir -p "$dir/bin/backend"
chmod 755 "$dir/bin" "$dir/bin/backend"
for n in /usr/lib/cups/backend/*; do ln -s "$n" "$dir/bin/backend/"; done
cat > "$dir/bin/backend/kovaro-datei" <<'BACKEND'
#!/bin/sh
# Without arguments: which devices this backend offers (none to discover).
[ $# -eq 0 ] && exit 0
# job user title copies options [file]; the device's path comes as DEVICE_URI.
out=${DEVICE_URI#kovaro-datei:}
tmp="$out/.$1.tmp"
if [ $# -ge 6 ]; then cat "$6" > "$tmp"; else cat > "$tmp"; fi
chmod 644 "$tmp"
printf '%s' "$3" > "$out/$PRINTER-$1.titel"
mv "$tmp" "$out/$PRINTER-$1.pdf"
BACKEND
chmod 700 "$dir/bin/backend/kovaro-datei"

cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/bin
DataDir /usr/share/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
Sandboxing Relaxed
CONF
cat > "$dir/conf/cupsd.conf" <<CONF
LogLevel warn
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

setsid "$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" < /dev/null > "$dir/cupsd.out" 2>&1 9>&- &
pid=$!
echo "$pid" > "$dir/cupsd.pid"
export CUPS_SERVER="$dir/cups.sock"
up=""
for _ in $(seq 100); do
  lpstat -r > /dev/null 2>&1 && { up=1; break; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "Der CUPS-Testserver startet nicht:" >&2
  cat "$dir/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  stop_server
  exit 1
fi

# A scheduler that answers may still refuse changes for a moment on a busy machine: each step is
# tried again for a few seconds, and a last failure says what failed.
nochmal() {
  for _ in $(seq 50); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  "$@" || { echo "Der CUPS-Testserver lässt sich nicht einrichten: $*" >&2; cat "$dir/log/error_log" >&2 2>/dev/null || true; stop_server; exit 1; }
}

# Raw queues: what Qt sends reaches the backend unchanged.
nochmal lpadmin -p Kovaro-Test -v "kovaro-datei:$dir/ausgabe" -m raw -E
nochmal lpadmin -p Kovaro-Abgelehnt -v "kovaro-datei:$dir/ausgabe" -m raw -E
nochmal cupsreject -r "Drucker ausgeschaltet" Kovaro-Abgelehnt
nochmal lpadmin -d Kovaro-Test

# It ends with the run that started it, also when that run is interrupted.
if [ "$watch" -gt 1 ] 2>/dev/null; then
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done; kill "$2" 2>/dev/null' \
    _ "$watch" "$pid" < /dev/null > /dev/null 2>&1 9>&- &
fi

echo "$dir/cups.sock" > "$dir/server"
echo "CUPS-Testserver läuft: $dir/cups.sock"
