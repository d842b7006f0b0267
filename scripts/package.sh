#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it with lintian.
# The package lands in build/package/calculator_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
cmake --preset package >/dev/null
cmake --build --preset package
# cpack gives the package's three archive members the modes of the files it writes them from,
# so it writes them as the package's own 0644, whatever the builder's umask.
(cd build/package && umask 022 && cpack -G DEB)
package=$(ls build/package/calculator_*_amd64.deb)
lintian --fail-on error,warning "$package"
echo "$package"
