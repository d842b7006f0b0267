#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it with lintian.
# The package lands in build/package/calculator_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
cmake --preset package >/dev/null
cmake --build --preset package
(cd build/package && cpack -G DEB)
package=$(ls build/package/calculator_*_amd64.deb)
lintian --fail-on error,warning "$package"
echo "$package"
