#!/usr/bin/env bash
# Sets up a Debian 12 machine for Reelsmith, builds it and runs the main job or the tests.
#   bash tools/build.sh run       install what is missing, build, open the window (with a
#                                 display) or convert a generated clip in the terminal
#   bash tools/build.sh test      install what is missing, build, run the whole test suite
#   bash tools/build.sh sanitize  the test suite again, built with AddressSanitizer and UBSan
#   bash tools/build.sh tsan      the engine, batch, terminal and window suites, built with
#                                 ThreadSanitizer (into build-tsan/)
#   bash tools/build.sh tidy      clang-tidy over every source file of src/ (not the tests),
#                                 with the root .clang-tidy
#   bash tools/build.sh package   install what is missing, build, make the Debian package
#                                 in build/package/
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packages=(build-essential cmake ninja-build pkg-config ffmpeg libavformat-dev libavcodec-dev
          libavutil-dev googletest libgtest-dev libgmock-dev clang
          libclang-rt-14-dev qt6-base-dev qt6-svg-dev libgstreamer1.0-dev
          libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
          gstreamer1.0-libav gstreamer1.0-plugins-ugly gstreamer1.0-plugins-bad dbus-daemon
          nlohmann-json3-dev parallel xdg-utils slurm-wlm munge libsystemd-dev clang-tidy)

# The Debian package and the tools that check it.
packages+=(debhelper dpkg-dev lintian appstream desktop-file-utils)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1; shift
    local launcher=()
    # ccache, when present, makes rebuilds of an unchanged engine nearly free.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
    local targets=()
    for t in ${TARGETS:-}; do targets+=(--target "$t"); done
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

install_missing
case "$mode" in
run)
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    # On a desktop the program's window; files after "run" are added to its list.
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        exec build/app/reelsmith "${@:2}"
    fi
    exec bash tools/run-demo.sh build/app
    ;;
test)
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    cd build && ctest --output-on-failure -j "$(nproc)" --label-exclude 'fuzz|slow' "${@:2}"
    # A brief run of the parser fuzzers (20 seconds each; none when clang is missing).
    ctest --output-on-failure -j "$(nproc)" -L fuzz --no-tests=ignore
    ;;
sanitize)
    configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DREELSMITH_SANITIZE=ON
    cd build-asan && ctest --output-on-failure -j "$(nproc)" --label-exclude 'fuzz|slow' "${@:2}"
    ;;
package)
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    bash packaging/build-deb.sh build build/package
    ;;
tsan)
    # Only the programs those suites run: an instrumented build of everything takes long.
    tsan_targets=(tests_COMMON tests_platform tests_profiles tests_process tests_batch tests_cli
                  tests_ui)
    TARGETS="${tsan_targets[*]}" configure_and_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DREELSMITH_TSAN=ON
    # Any report ends its program (the test fails) and is kept in build-tsan/tsan-reports/,
    # whichever process made it: a converter's own standard error is read by its caller.
    # The system's Qt, GStreamer, glib and libstdc++ are not built for ThreadSanitizer: what
    # they do inside themselves is not checked (ignore_noninstrumented_modules), only our
    # code is, and where Qt hands a call to another thread the code marks it
    # (src/ui/ThreadHandOff.h).
    reports=$PWD/build-tsan/tsan-reports
    rm -rf "$reports" && mkdir -p "$reports"
    export TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1 second_deadlock_stack=1 log_path=$reports/report ${TSAN_OPTIONS:-}"
    # Left out: NotificationWindowTest, whose private D-Bus session makes ThreadSanitizer
    # lose the window's own std::mutex on the main thread (a report of a race that the lock
    # rules out; the same code runs clean in every other window test).
    status=0
    (cd build-tsan && ctest --output-on-failure -j "$(nproc)" \
        -L '^(COMMON|platform|profiles|process|batch|cli|ui)$' --label-exclude 'fuzz|slow' \
        -E '^NotificationWindowTest[.]' "${@:2}") ||
        status=$?
    found=("$reports"/report.*)
    if [ -e "${found[0]}" ]; then
        cat "${found[@]}"
        echo "ThreadSanitizer: ${#found[@]} program(s) reported, above and in $reports" >&2
        exit 1
    fi
    [ "$status" -eq 0 ] && echo "ThreadSanitizer: no report from the engine, batch, terminal and window suites"
    exit "$status"
    ;;
tidy)
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    # Every source file of the program (the window's folders included); the tests are left
    # out. TIDY_JOBS=1 keeps a core free on a shared machine.
    mapfile -t files < <(git ls-files 'src/*.cpp')
    nice run-clang-tidy -quiet -p build -j "${TIDY_JOBS:-$(nproc)}" "${files[@]}"
    ;;
*)
    echo "usage: bash tools/build.sh run|test|sanitize|tsan|tidy|package" >&2
    exit 2
    ;;
esac
