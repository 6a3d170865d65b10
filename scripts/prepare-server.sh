#!/usr/bin/env bash
# Turns this PC's Kovaro installation into one that serves network workstations:
# installs and starts the Firebird server, sets its SYSDBA password to the installation's
# administrator password, lets the server reach the database folder, and switches the
# installation to server mode (the program then connects through "localhost:").
#
#   bash scripts/prepare-server.sh [installation folder]     (default: $KOVARO_HOME or ~/Kovaro)
#
# The password is read from the installation's settings (kovaro.conf, [Datenbank]
# Administratorkennwort, written there by the program) and handed to the tools on
# standard input or in the environment, never on a command line.
set -euo pipefail

PROG_DIR=${1:-${KOVARO_HOME:-$HOME/Kovaro}}
PROG_DIR=${PROG_DIR%/}
CONF="$PROG_DIR/kovaro.conf"
DATA="$PROG_DIR/daten"
[ -f "$DATA/kovaro2009.fdb" ] || { echo "Keine Kovaro-Installation in $PROG_DIR (zuerst das Programm einmal starten)." >&2; exit 1; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed" || {
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends firebird3.0-server
}

# The administrator password of this installation: the program writes the value it uses into its
# settings file (at the installation and at every start).
PASSWORD=$(awk -F= 'tolower($1) ~ /^ *administratorkennwort *$/ { sub(/^[^=]*=/, ""); print; exit }' "$CONF" 2>/dev/null || true)
[ -n "$PASSWORD" ] || { echo "In $CONF steht kein Administratorkennwort: starten Sie Kovaro einmal auf diesem PC." >&2; exit 1; }

# Workstations must reach the server: listen on every address, not only on localhost.
$SUDO sed -i 's/^RemoteBindAddress *= *localhost/#RemoteBindAddress = localhost/' /etc/firebird/3.0/firebird.conf

# SYSDBA's password lives in the server's security database; set it through the embedded engine.
SECDB=/var/lib/firebird/3.0/system/security3.fdb
$SUDO systemctl stop firebird3.0 2>/dev/null || $SUDO service firebird3.0 stop 2>/dev/null || true
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s';\nCOMMIT;\n" "${PASSWORD//\'/\'\'}" | \
  $SUDO env FIREBIRD=/usr/lib/x86_64-linux-gnu/firebird/3.0 isql-fb -q -user SYSDBA "$SECDB" >/dev/null

# The server runs as user firebird: it must be able to open the database folder.
$SUDO chgrp -R firebird "$DATA"
$SUDO chmod -R g+rwX "$DATA"
d="$DATA"; while [ "$d" != "/" ]; do $SUDO chmod o+x "$d" 2>/dev/null || true; d=$(dirname "$d"); done

$SUDO systemctl start firebird3.0 2>/dev/null || $SUDO service firebird3.0 start

# Server mode: the program connects through the server ("localhost:") from now on.
if grep -qi '^ *Server *=' "$CONF" 2>/dev/null; then
  sed -i 's/^ *[Ss][Ee][Rr][Vv][Ee][Rr] *=.*/Server=1/' "$CONF"
else
  printf '[Datenbank]\nServer=1\n' >> "$CONF"
fi
echo "Kovaro-Server bereit: Arbeitsplätze verbinden sich mit <IP-Adresse dieses PCs>:$DATA/kovaro2009.fdb"
