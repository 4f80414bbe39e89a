#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample content and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
game="$root/build/dist/skimmerdash"
if [[ ! -x "$game" ]]; then
  echo "Built the engine libraries, tools and sample content into build/dist/."
  echo "The game program itself is not built yet, so there is nothing to start."
  exit 0
fi
exec "$game" "$@"
