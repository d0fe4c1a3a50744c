#!/usr/bin/env bash
# The program's main job: convert a short generated clip with reelsmith-cli and the default
# profile (the first one listed), into a folder named below.
#   bash tools/run-demo.sh [program-folder]     (default build/app)
set -euo pipefail
app=$(cd "${1:-build/app}" && pwd)
demo=$(dirname "$app")/demo
source_folder=$demo/source
output_folder=$demo/output
mkdir -p "$source_folder"

clip=$source_folder/sample.mp4
echo "Generating a 5-second test clip: $clip"
ffmpeg -nostdin -y -hide_banner -loglevel error \
    -f lavfi -i testsrc=size=320x240:rate=25:duration=5 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=5 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$clip"

profile=$("$app/reelsmith-cli" --list-profiles | head -n 1)
if [ -z "$profile" ]; then
    echo "No profile found in $app/outputset" >&2
    exit 1
fi
echo "Converting with the default profile \"$profile\" into $output_folder"
echo
status=0
"$app/reelsmith-cli" -p "$profile" -o "$output_folder" --overwrite "$clip" || status=$?
echo
echo "reelsmith-cli exited with $status. Output folder: $output_folder"
ls -l "$output_folder"
exit "$status"
