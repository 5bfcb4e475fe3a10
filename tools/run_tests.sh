#!/bin/sh
# Builds and runs every test: the default build, the unit tests under the sanitizers, then the
# fuzz targets for a bounded time.
set -e
cd "$(dirname "$0")/.."
cmake --preset default
cmake --build --preset default
ctest --preset default
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
