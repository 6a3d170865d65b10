#!/usr/bin/env bash
# The tests' own desktop: an X server in memory (Xvfb, 1024x768) with a window manager (openbox),
# for the tests that need windows stacked and activated as on a real desktop.
#
#   desktop_server.sh start FOLDER [PID]   start it unless it runs already; it stops by itself
#                                          when process PID ends (default: the caller, i.e. CTest)
#   desktop_server.sh stop FOLDER          stop it
#
# On start FOLDER gets "display": the value for DISPLAY.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?folder}
watch=${3:-$PPID}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

running() {
  [ -f "$dir/xvfb.pid" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null
}

stop_server() {
  for f in openbox.pid xvfb.pid; do
    if [ -f "$dir/$f" ]; then
      pid=$(cat "$dir/$f")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
      rm -f "$dir/$f"
    fi
  done
  rm -f "$dir/display"
}

case "$cmd" in
stop)
  stop_server
  echo "Test-Desktop beendet."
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
if running && [ -f "$dir/display" ]; then
  echo "Test-Desktop läuft bereits: $(cat "$dir/display")"
  exit 0
fi
stop_server

for p in Xvfb openbox; do
  command -v "$p" > /dev/null || { echo "$p ist nicht installiert (scripts/setup.sh)." >&2; exit 1; }
done

# Xvfb picks a free display itself and names it on the descriptor it is given.
rm -f "$dir/displayfd"
mkfifo "$dir/displayfd"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$dir/displayfd" < /dev/null > "$dir/xvfb.out" 2>&1 9>&- &
echo $! > "$dir/xvfb.pid"
read -r -t 20 number < "$dir/displayfd" || { echo "Xvfb startet nicht:" >&2; cat "$dir/xvfb.out" >&2; stop_server; exit 1; }
rm -f "$dir/displayfd"
display=":$number"

DISPLAY=$display setsid openbox --sm-disable < /dev/null > "$dir/openbox.out" 2>&1 9>&- &
echo $! > "$dir/openbox.pid"
# openbox is ready when it has claimed the screen's window manager selection.
for _ in $(seq 100); do
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
  kill -0 "$(cat "$dir/openbox.pid")" 2>/dev/null || { echo "openbox startet nicht:" >&2; cat "$dir/openbox.out" >&2; stop_server; exit 1; }
  sleep 0.1
done

if [ "$watch" -gt 1 ] 2>/dev/null; then
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done; kill "$2" "$3" 2>/dev/null' \
    _ "$watch" "$(cat "$dir/xvfb.pid")" "$(cat "$dir/openbox.pid")" < /dev/null > /dev/null 2>&1 9>&- &
fi

echo "$display" > "$dir/display"
echo "Test-Desktop läuft: $display"
