#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   main: build/       the program, every test (GUI tests under xvfb-run), the benchmarks built
#   live: build/       the running program in a real window with a real audio server (tests/live/)
#   asan: build-asan/  the tests without a window under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan: build-tsan/  the concurrency tests (tests named *Concurrency*) under ThreadSanitizer
#   fuzz: build-fuzz/  each fuzz target (clang, libFuzzer) for a fixed number of inputs
# "./test.sh main" (or live, asan, tsan, fuzz) runs only the named stages.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

stages=("$@")
[[ ${#stages[@]} -eq 0 ]] && stages=(main live asan tsan fuzz)
jobs=${MV_JOBS:-$(nproc)}   # MV_JOBS limits build and test parallelism

configure() { cmake -S . -B "$1" -G Ninja "${@:2}" >/dev/null; }

for stage in "${stages[@]}"; do
    echo "=== $stage"
    case "$stage" in
        main)
            configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
            cmake --build build -j "$jobs"
            (cd build && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j "$jobs" -LE live)
            ;;
        live)
            # Each case brings its own X display and audio server.
            configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
            cmake --build build -j "$jobs" --target MVTuner pitch_track click_onsets
            (cd build && ctest --output-on-failure -j "$jobs" -L live --no-tests=error)
            ;;
        asan)
            configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_SANITIZERS=address,undefined \
                -DMV_BUILD_GUI=OFF -DMV_BUILD_BENCH=OFF
            cmake --build build-asan -j "$jobs"
            (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
                ctest --output-on-failure -j "$jobs" -L core)
            ;;
        tsan)
            configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_SANITIZERS=thread \
                -DMV_BUILD_GUI=OFF -DMV_BUILD_BENCH=OFF -DMV_TEST_SOURCES_MATCHING=Concurrency
            # Build tools made in this tree (the sound maker with its uninstrumented
            # fluidsynth) are not what this stage checks: no reports while building.
            TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j "$jobs"
            (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
                ctest --output-on-failure -j "$jobs" -L core -R Concurrency --no-tests=error)
            ;;
        fuzz)
            configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
                -DMV_BUILD_FUZZ=ON -DMV_BUILD_GUI=OFF -DMV_BUILD_TESTS=OFF -DMV_BUILD_BENCH=OFF
            cmake --build build-fuzz -j "$jobs"
            (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore)
            ;;
        *)
            echo "unknown stage: $stage (main, live, asan, tsan or fuzz)" >&2
            exit 2
            ;;
    esac
done
echo "=== all tests passed"
