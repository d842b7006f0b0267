#!/usr/bin/env bash
# Builds the Debian package from a Release build and checks it with lintian.
# The package lands in build/package/calculator_<version>_amd64.deb.
# - PACKAGE_BUILD=DIR: the build and the package in DIR instead (the package's test builds its
#   own, beside the suite's build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PACKAGE_BUILD:-build/package}
bash scripts/setup.sh test
cmake --preset package -B "$build" >/dev/null
cmake --build "$build"
# cpack gives the package's three archive members the modes of the files it writes them from,
# so it writes them as the package's own 0644, whatever the builder's umask.
(cd "$build" && umask 022 && cpack -G DEB)
package=$(ls "$build"/calculator_*_amd64.deb)
lintian --fail-on error,warning "$package"
echo "$package"
