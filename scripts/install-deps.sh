#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; quick when all are present.
set -eu

packages=(
    g++ cmake ninja-build pkg-config ccache make
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl1.2-dev libx11-dev libopenal-dev libogg-dev libvorbis-dev
    libjpeg-dev libfreetype-dev libagg-dev zlib1g-dev
    zip unzip
    fonts-dejavu-core xvfb x11-apps xdotool
    libpixman-1-dev
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Run as root, or install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another package manager (a second build, a fresh machine's first automatic updates) may hold the lock: wait for it
# rather than fail at once.
lock_wait=(-o DPkg::Lock::Timeout=300)
echo "If another package manager holds the lock, this waits for it (up to 5 minutes)."
apt-get "${lock_wait[@]}" update -q
apt-get "${lock_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
