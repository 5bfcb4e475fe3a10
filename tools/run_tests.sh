#!/bin/sh
# Builds and runs every test: the default build, then the unit tests under the sanitizers.
set -e
cd "$(dirname "$0")/.."
cmake --preset default
cmake --build --preset default
ctest --preset default
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
