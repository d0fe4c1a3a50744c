#!/usr/bin/env bash
# Makes the Debian package from a tree that is already built, without building anything
# again:
#   bash packaging/build-deb.sh BUILD_DIR OUT_DIR
# The package (with its .buildinfo and .changes) lands in OUT_DIR. The tree is installed by
# its own `cmake --install` rules through debian/rules; debhelper adds the rest (shared
# library dependencies, stripping, compressed manual pages, the changelog).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: bash packaging/build-deb.sh BUILD_DIR OUT_DIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out_dir=$(cd "$2" && pwd)
if [ ! -f "$build_dir/cmake_install.cmake" ]; then
    echo "$build_dir is not a configured build folder" >&2
    exit 1
fi

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
# dpkg-buildpackage works in a source folder and writes beside it: a folder of our own
# keeps the repository clean and lets two packagings run at once.
work=$(mktemp -d "$out_dir/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/reelsmith-$version
mkdir "$tree"
cp -r "$source_dir/debian" "$tree/"

# -d: the build dependencies matter only when the tree is built here, and it is not.
(cd "$tree" && REELSMITH_BUILD_DIR="$build_dir" dpkg-buildpackage -b -d -us -uc --no-sign)

shopt -s nullglob
made=("$work"/*.deb "$work"/*.buildinfo "$work"/*.changes)
[ ${#made[@]} -gt 0 ] || { echo "no package was made" >&2; exit 1; }
mv -f "${made[@]}" "$out_dir"/
echo "Made: $(cd "$out_dir" && ls reelsmith_"$version"_*.deb)"
