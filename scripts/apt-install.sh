#!/usr/bin/env bash
# Installs the Debian packages named as arguments with apt-get. That needs
# root: as root it runs apt-get itself, as any other user through sudo. A
# Debian installed with a root password has no sudo; then it installs
# nothing and prints the command to run as root instead.
# Usage: apt-install.sh <package>...
set -euo pipefail
[ $# -gt 0 ] || exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        {
            echo "Missing packages: $*"
            echo "Installing them needs root, and sudo is not installed. Run as root"
            echo "  apt-get update && apt-get install --no-install-recommends $*"
            echo "(for example: su -c 'apt-get update && apt-get install --no-install-recommends $*'),"
            echo "then run this command again."
        } >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing: $*"
"${as_root[@]}" apt-get update -qq
# Through env: sudo resets the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
