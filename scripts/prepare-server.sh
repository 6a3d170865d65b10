#!/usr/bin/env bash
# Turns this PC's Kovaro installation into one that serves network workstations:
# installs and starts the Firebird server, gives its SYSDBA the installation's administrator
# password (a new random one when the installation still has the built-in default), lets the
# server reach the database folder, and switches the installation to server mode (the program
# then connects through "localhost:").
#
#   bash scripts/prepare-server.sh [installation folder]     (default: $KOVARO_HOME or ~/Kovaro)
#
#   KOVARO_SERVER_ADRESSE=192.168.2.10 bash scripts/prepare-server.sh
#       lets the server listen on that address only (default: every address of this PC).
#
# The password lives in the installation's settings (kovaro.conf, [Datenbank]
# Administratorkennwort, readable by the owner only) and is handed to the tools on standard
# input, never on a command line. To change it, write the new one there and run this script again.
set -euo pipefail

PROG_DIR=${1:-${KOVARO_HOME:-$HOME/Kovaro}}
PROG_DIR=${PROG_DIR%/}
CONF="$PROG_DIR/kovaro.conf"
DATA="$PROG_DIR/daten"
FB_CONF=${KOVARO_FIREBIRD_SERVER_CONF:-/etc/firebird/3.0/firebird.conf}
SECDB=${KOVARO_FIREBIRD_SECURITY_DB:-/var/lib/firebird/3.0/system/security3.fdb}
FB_ROOT=${KOVARO_FIREBIRD_ROOT:-/usr/lib/x86_64-linux-gnu/firebird/3.0}
# The administrator password every installation has had built in.
DEFAULT_PASSWORD=vaultbird
[ -f "$DATA/kovaro2009.fdb" ] || { echo "Keine Kovaro-Installation in $PROG_DIR (zuerst das Programm einmal starten)." >&2; exit 1; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed" || {
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends firebird3.0-server
}

# The administrator password of this installation, as the program writes it into its settings.
read_password() {
  awk -F= 'tolower($1) ~ /^ *administratorkennwort *$/ { sub(/^[^=]*=/, ""); print; exit }' "$CONF" 2>/dev/null || true
}
PASSWORD=$(read_password)

# Sets KEY=VALUE in the [Datenbank] section of the settings, which stay readable by the owner only.
# The new file is made private before the password goes in: a file left from an earlier run would
# keep its permissions, so it goes first.
set_setting() (
  local key=$1 value=$2
  umask 077
  [ -f "$CONF" ] || : > "$CONF"
  rm -f "$CONF.neu"
  if grep -qi "^ *$key *=" "$CONF"; then
    awk -v k="$key" -v v="$value" 'tolower($0) ~ "^ *" tolower(k) " *=" { print k "=" v; next } { print }' "$CONF" > "$CONF.neu"
  elif grep -qi '^ *\[datenbank\] *$' "$CONF"; then
    awk -v k="$key" -v v="$value" '{ print } tolower($0) ~ /^ *\[datenbank\] *$/ { print k "=" v }' "$CONF" > "$CONF.neu"
  else
    { cat "$CONF"; printf '[Datenbank]\n%s=%s\n' "$key" "$value"; } > "$CONF.neu"
  fi
  chmod 600 "$CONF.neu"
  mv "$CONF.neu" "$CONF"
)

# A server reachable from the network never keeps the built-in password: a new random one goes
# into the settings first, so the program and the server always agree on it.
if [ -z "$PASSWORD" ] || [ "$PASSWORD" = "$DEFAULT_PASSWORD" ]; then
  PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=\n')
  set_setting Administratorkennwort "$PASSWORD"
  echo "Neues Administratorkennwort in $CONF gespeichert (nur für den Eigentümer lesbar)."
fi
chmod 600 "$CONF"

# Workstations must reach the server: every address of this PC unless one is named.
$SUDO sed -i '/^ *RemoteBindAddress *=/d' "$FB_CONF"
if [ -n "${KOVARO_SERVER_ADRESSE:-}" ]; then
  printf 'RemoteBindAddress = %s\n' "$KOVARO_SERVER_ADRESSE" | $SUDO tee -a "$FB_CONF" > /dev/null
fi

# The page cache the workstations' reads need: the server's one cache serves every workstation for
# as long as it runs, so it may be larger than a single program's (the engine's default holds less
# than one list of a bank shared by several houses). A setting someone made before is replaced.
$SUDO sed -i '/^ *DefaultDbCachePages *=/d' "$FB_CONF"
printf 'DefaultDbCachePages = 8192\n' | $SUDO tee -a "$FB_CONF" > /dev/null

# SYSDBA's password lives in the server's security database; set it through the embedded engine.
$SUDO systemctl stop firebird3.0 2>/dev/null || $SUDO service firebird3.0 stop 2>/dev/null || true
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s';\nCOMMIT;\n" "${PASSWORD//\'/\'\'}" | \
  $SUDO env FIREBIRD="$FB_ROOT" isql-fb -q -user SYSDBA "$SECDB" >/dev/null

# The server runs as user firebird: it must be able to open the database folder.
$SUDO chgrp -R firebird "$DATA"
$SUDO chmod -R g+rwX "$DATA"
d="$DATA"; while [ "$d" != "/" ]; do $SUDO chmod o+x "$d" 2>/dev/null || true; d=$(dirname "$d"); done

$SUDO systemctl start firebird3.0 2>/dev/null || $SUDO service firebird3.0 start

# Server mode: the program connects through the server ("localhost:") from now on.
set_setting Server 1

PORT=$(awk -F= 'tolower($1) ~ /^ *remoteserviceport *$/ { gsub(/ /, "", $2); print $2; exit }' "$FB_CONF" 2>/dev/null || true)
PORT=${PORT:-3050}
if [ -n "${KOVARO_SERVER_ADRESSE:-}" ]; then
  echo "Der Firebird-Server nimmt Verbindungen nur auf $KOVARO_SERVER_ADRESSE an (Port $PORT)."
else
  echo "Der Firebird-Server nimmt Verbindungen auf allen Adressen dieses PCs an (Port $PORT):" \
       "$(hostname -I 2>/dev/null || echo '?')"
fi
echo "Kovaro-Server bereit: Arbeitsplätze verbinden sich mit <IP-Adresse dieses PCs>:$DATA/kovaro2009.fdb"
# What the workstations need. The password itself is not shown: it is read where it is kept.
echo "Auf jedem Arbeitsplatz beim ersten Start von Kovaro \"Netzarbeitsplatz\" wählen und im Netzwerkdialog eintragen:"
echo "  - IP-Adresse des Server-PCs: die Adresse dieses PCs (siehe oben)"
echo "  - Lokaler Pfad auf dem Server-PC: $PROG_DIR"
echo "  - Administratorkennwort der Datenbank: der Wert von Administratorkennwort in $CONF"
echo "    (Abschnitt [Datenbank]; nur für den Eigentümer lesbar: cat $CONF)"
