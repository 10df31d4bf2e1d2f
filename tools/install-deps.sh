#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need, on Debian 12.
# Safe to run again: it only adds what is missing. Run as root (or through sudo).
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi

export DEBIAN_FRONTEND=noninteractive

# fdk-aac lives in Debian's non-free component: add it to the Debian entries of the running
# suite that the machine already has (classic lists and deb822 files alike), so the mirror,
# the keyring and every other option stay as they are.
. /etc/os-release
suite=${VERSION_CODENAME:-bookworm}
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -E -i "/^deb[[:space:]].*\/debian\/?[[:space:]]+${suite}[[:space:]]/{/[[:space:]]non-free([[:space:]]|\$)/!s/\$/ non-free/}" "$f"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" '
        function flush(   i) {
            for (i = 1; i <= n; i++) {
                if (deb && ours && lines[i] ~ /^Components:/ && lines[i] !~ /[[:space:]]non-free([[:space:]]|$)/)
                    lines[i] = lines[i] " non-free"
                print lines[i]
            }
            n = 0; deb = 0; ours = 0
        }
        /^[[:space:]]*$/ { flush(); print; next }
        {
            lines[++n] = $0
            if ($0 ~ /^URIs:/ && $0 ~ /\/debian\/?([[:space:]]|$)/) deb = 1
            if ($0 ~ /^Suites:/ && $0 ~ ("[[:space:]]" suite "([[:space:]]|$)")) ours = 1
        }
        END { flush() }' "$f" > "$f.tk-new"
    if cmp -s "$f" "$f.tk-new"; then rm -f "$f.tk-new"; else cat "$f.tk-new" > "$f"; rm -f "$f.tk-new"; fi
done

# One list, kept in step with cmake/Dependencies.cmake.
packages=(
    # tool chain
    build-essential g++ cmake ninja-build pkg-config git ca-certificates ccache
    clang-14 clang-format libfuzzer-14-dev libclang-rt-14-dev
    # Qt 6
    qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libgl-dev
    # fonts for the offscreen and Xvfb widget tests and screenshots
    fonts-dejavu-core fonts-dejavu-extra
    # libraries of the programs
    libexpected-dev libssl-dev openssl
    libosip2-dev libc-ares-dev libshout3-dev libmad0-dev libopus-dev libfdk-aac-dev
    libcurl4-openssl-dev libzip-dev libjack-jackd2-dev libasound2-dev
    # the Secret Service for credentials, and a keyring daemon with its tools for the tests
    qtkeychain-qt6-dev gnome-keyring libsecret-tools dbus
    # benchmarks (libsoxr: a reference converter, libavcodec: a Layer II encoder to measure
    # against)
    libbenchmark-dev libsoxr-dev libavcodec-dev
    # real peers and oracles for the tests
    jackd2 sip-tester kamailio baresip-core ffmpeg sox libsox-fmt-all libsndfile1-dev
    sndfile-programs libspandsp-dev twolame icecast2 vsftpd openssh-server openssh-client
    snmp snmptrapd liblo-tools stun-server stun-client tshark xvfb xauth x11-utils python3 zip unzip
    miniupnpd nftables iproute2
    # a small virtual machine with the ALSA sequencer for the MIDI tests (tools/vm/run-in-vm.sh)
    qemu-system-x86 busybox-static linux-image-amd64 kmod cpio
    # Node.js for the outside Ember+ consumer (npm below)
    nodejs
)

# The outside Ember+ consumer of the provider tests: the npm packages of the lock file kept in
# the repository, installed into a fixed folder outside the clone (the tests look there, or in
# TK_EMBER_CONSUMER), again only when the lock file changed. npm comes from Debian where Node.js
# does not bring its own.
install_ember_consumer() {
    local src dest
    src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/manager/service/ember/consumer"
    dest=/usr/local/lib/teskstudio-test/ember-consumer
    if ! command -v npm >/dev/null 2>&1; then
        apt-get update
        apt-get install -y --no-install-recommends npm
    fi
    if [ -d "$dest/node_modules/emberplus-connection" ] \
        && cmp -s "$src/package-lock.json" "$dest/package-lock.json"; then
        echo "install-deps: the Ember+ consumer is up to date"
        return
    fi
    # Debian 12's npm (9.2) cannot read the lock file (it takes the consumer's source-repository
    # dependency for a version range): a pinned newer npm does, installed beside it.
    local npm=npm major
    major="$(npm --version 2>/dev/null | cut -d. -f1)"
    if [ "${major:-0}" -lt 10 ]; then
        if [ ! -x /usr/local/lib/teskstudio-test/npm/bin/npm ]; then
            npm install --no-audit --no-fund --prefix /usr/local/lib/teskstudio-test/npm \
                -g npm@10.9.2
        fi
        npm=/usr/local/lib/teskstudio-test/npm/bin/npm
    fi
    mkdir -p "$dest"
    cp "$src/package.json" "$src/package-lock.json" "$dest/"
    (cd "$dest" && "$npm" ci --no-audit --no-fund --omit=dev)
    echo "install-deps: installed the Ember+ consumer in $dest"
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: every package is already installed"
    install_ember_consumer
    exit 0
fi

apt-get update
# Servers installed for the tests must not start as services: the tests start them themselves.
policy=/usr/sbin/policy-rc.d
made_policy=0
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod 755 "$policy"
    made_policy=1
fi
trap '[ "$made_policy" = 1 ] && rm -f "$policy"' EXIT
apt-get install -y --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${#missing[@]} packages"
install_ember_consumer
