#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kovaro on its embedded default database
# (the installation is created on the first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${KOVARO_BUILD_DIR:-build}/src/kovaro" "$@"
