#!/usr/bin/env bash
# Makes the README's picture of the window after a batch that met one failure and one stop,
# with its summary in front: generates a few clips and runs the window under a virtual X server
# (xvfb-run); see WindowScreenshot.cpp for the steps.
#   bash tools/window-screenshot.sh [program-folder] [picture]
#   (defaults: build/app and docs/window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
app=$(cd "${1:-build/app}" && pwd)
picture=$(realpath -m "${2:-docs/window.png}")
# The virtual X server is needed for this picture only.
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends xvfb xauth
fi
cmake --build "$(dirname "$app")" --target window-screenshot >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clips" "$work/output" "$(dirname "$picture")"

clip() { # name seconds size
    ffmpeg -nostdin -y -hide_banner -loglevel error \
        -f lavfi -i "testsrc=size=$3:rate=25:duration=$2" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$2" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$work/clips/$1"
}
clip "holiday-intro.mp4" 3 320x240
clip "old-camcorder.mp4" 8 320x240
clip "harbour-walk.mp4" 40 640x360
clip "birthday-party.mp4" 12 320x240

# The window's runtime files (config.ini, the converter's script) stay in the work folder.
export REELSMITH_RUNTIME_DIR="$work"
# Neither a list nor a window place kept by the user's own runs, and nothing kept for them.
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
xvfb-run -a -s "-screen 0 1280x800x24" \
    "$app/window-screenshot" "$picture" "$work/output" "$work"/clips/{holiday-intro,old-camcorder,harbour-walk,birthday-party}.mp4
echo "Saved $picture ($(stat -c %s "$picture") bytes)"
