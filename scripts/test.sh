#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: once as built for
# use, once under AddressSanitizer and UndefinedBehaviorSanitizer (clang, which also
# builds the fuzz targets and gives each a short smoke run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc)"

# The demo shares build/; tests are switched on whatever an earlier configuration said.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILVANE_BUILD_TESTS=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

bash scripts/sanitize.sh
