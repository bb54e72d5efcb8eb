#!/usr/bin/env bash
# Builds the bridge, its tests and the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, runs the whole suite there and gives every
# fuzz target a smoke run. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# The allocator's release timer would read the clock that libfaketime replaces before
# libfaketime is ready, and the two then wait for each other: it is switched off.
# The leak checker's tracking of dynamic thread-local storage reads bogus bounds for the
# modules ImageMagick loads under Debian 12's glibc and crashes its tracer at exit
# ("Tracer caught signal 11", "DTLS ... at 0x6f5-..."): that tracking is switched off.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DILVANE_SANITIZE=ON -DILVANE_FUZZ=ON
cmake --build build-asan -j"$jobs"
# The results go to build-asan/ctest-junit.xml and the output to build-asan/ctest.log as
# well, for the skipped-test summary of scripts/test.sh.
rm -f build-asan/ctest-junit.xml build-asan/ctest.log
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 300 --output-junit "$PWD/ctest-junit.xml") |
  tee build-asan/ctest.log
