#!/usr/bin/env bash
# The program's main job for now: show the engine driving a real converter run.
set -euo pipefail
app=${1:-build/app}
exec "$app/reelsmith-demo"
