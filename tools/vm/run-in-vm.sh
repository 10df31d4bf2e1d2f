#!/usr/bin/env bash
# Runs one program inside a small virtual machine whose kernel has the ALSA sequencer loaded
# (snd-seq with the snd-seq-dummy "Midi Through" client), so that the MIDI tests can use a real
# /dev/snd/seq on machines (containers, CI) that have no sound modules of their own.
#
#   tools/vm/run-in-vm.sh PROGRAM [ARGS...]
#
# The guest sees this machine's whole file system (9p, read-only, with a layer in memory on top
# that takes the guest's writes and is gone afterwards), runs PROGRAM as root in the current
# directory with TK_REQUIRE_SEQ=1, and powers off. Its output is
# printed here and its exit status is ours. 125: the machine could not be started or did not
# report an exit status.
#
# Needs qemu-system-x86, busybox-static and a Debian kernel image (linux-image-amd64): all from
# tools/install-deps.sh. Software emulation; TK_VM_ACCEL=kvm uses KVM instead.
# TK_VM_TIMEOUT (seconds, default 900) bounds the whole run.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [ARGS...]" >&2
    exit 2
fi

fail() {
    echo "run-in-vm: $*" >&2
    exit 125
}

program=$(readlink -f "$1")
shift
[ -x "$program" ] || fail "$program is not an executable file"

qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || fail "qemu-system-x86_64 is missing (package qemu-system-x86)"
busybox=
for b in /bin/busybox /usr/bin/busybox; do
    if [ -x "$b" ] && [[ $(LC_ALL=C ldd "$b" 2>&1 || true) == *"not a dynamic executable"* ]]; then
        busybox=$b
        break
    fi
done
[ -n "$busybox" ] || fail "no static busybox (package busybox-static)"

# The newest kernel that has both an image and its modules.
kernel=
for image in $(ls -1 /boot/vmlinuz-* 2>/dev/null | sort -V -r); do
    version=${image#/boot/vmlinuz-}
    if [ -d "/lib/modules/$version" ] && [ -r "$image" ]; then
        kernel=$version
        break
    fi
done
[ -n "$kernel" ] || fail "no kernel image with modules in /boot and /lib/modules (package linux-image-amd64)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tkvm.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/initrd/bin" "$work/initrd/modules" "$work/out"

# Modules for the 9p root and for the sequencer, in load order, without repeats.
modules=$(for m in virtio_pci 9pnet_virtio 9p overlay snd-seq-dummy; do
    modprobe --show-depends -S "$kernel" "$m" | awk '$1 == "insmod" { print $2 }'
done | awk '!seen[$0]++')
[ -n "$modules" ] || fail "modprobe could not resolve the modules of kernel $kernel"
order=
for path in $modules; do
    case "$path" in
    *.ko) cp "$path" "$work/initrd/modules/" ;;
    *.ko.xz) xz -dc "$path" >"$work/initrd/modules/$(basename "${path%.xz}")" ;;
    *.ko.zst) zstd -qdc "$path" >"$work/initrd/modules/$(basename "${path%.zst}")" ;;
    *) fail "unexpected module file $path" ;;
    esac
    name=$(basename "$path")
    order="$order ${name%%.ko*}.ko"
done

cp "$busybox" "$work/initrd/bin/busybox"

# What the guest runs: the program, its arguments and the directory, quoted for sh.
{
    printf 'cd %q 2>/dev/null || cd /\n' "$PWD"
    # The settings of the sanitizers, of Qt and of the tests pass through.
    for var in $(compgen -e); do
        case "$var" in
        ASAN_* | UBSAN_* | LSAN_* | QT_* | TK_* | CI) printf 'export %s=%q\n' "$var" "${!var}" ;;
        esac
    done
    printf 'export TK_REQUIRE_SEQ=1 HOME=/tmp TMPDIR=/tmp PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin\n'
    printf '%q' "$program"
    for arg in "$@"; do
        printf ' %q' "$arg"
    done
    printf '\n'
} >"$work/out/command"

cat >"$work/initrd/init" <<EOF
#!/bin/busybox sh
/bin/busybox mkdir -p /proc /sys /dev /host
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sys /sys
/bin/busybox mount -t devtmpfs dev /dev
for m in $order; do
    /bin/busybox insmod /modules/\$m || echo "run-in-vm: insmod \$m failed"
done
# The host's files, read-only, under a layer in memory that takes what the guest writes.
/bin/busybox mkdir -p /lower /layer
/bin/busybox mount -t tmpfs layer /layer
/bin/busybox mkdir -p /layer/upper /layer/work
if ! /bin/busybox mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose hostroot /lower \
    || ! /bin/busybox mount -t overlay -o lowerdir=/lower,upperdir=/layer/upper,workdir=/layer/work root /host; then
    echo "run-in-vm: the host file system cannot be mounted"
    /bin/busybox poweroff -f
fi
/bin/busybox mount -t proc proc /host/proc
/bin/busybox mount -t sysfs sys /host/sys
/bin/busybox mount -t devtmpfs dev /host/dev
/bin/busybox mkdir -p /host/dev/pts /host/dev/shm
/bin/busybox mount -t devpts devpts /host/dev/pts
/bin/busybox mount -t tmpfs shm /host/dev/shm
/bin/busybox mount -t tmpfs run /host/run
/bin/busybox mkdir -p /host/tmp/.tkvm
/bin/busybox mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 out /host/tmp/.tkvm
/bin/busybox ip link set lo up 2>/dev/null || /bin/busybox ifconfig lo 127.0.0.1 up
/bin/busybox hostname tkvm
if [ -e /host/dev/snd/seq ]; then
    echo "run-in-vm: /dev/snd/seq present (kernel \$(/bin/busybox uname -r))"
else
    echo "run-in-vm: /dev/snd/seq missing after loading the modules"
fi
/bin/busybox chroot /host /bin/sh /tmp/.tkvm/command </dev/null
echo \$? >/host/tmp/.tkvm/rc
/bin/busybox sync
/bin/busybox umount /host/tmp/.tkvm
echo 1 >/proc/sys/kernel/printk
/bin/busybox poweroff -f
EOF
chmod +x "$work/initrd/init"
(cd "$work/initrd" && find . | cpio -o -H newc --quiet | gzip -1 >"$work/initrd.gz")

# Software emulation unless asked otherwise: nested KVM is not dependable inside virtual
# machines (seen: a guest that never gets past the kernel's decompression).
accel=(-accel tcg)
if [ "${TK_VM_ACCEL:-tcg}" = kvm ]; then
    accel=(-accel kvm -cpu host)
fi

status=0
timeout --kill-after=10 "${TK_VM_TIMEOUT:-900}" "$qemu" "${accel[@]}" -m 2048 -smp 2 \
    -nodefaults -no-reboot -display none -serial stdio -monitor none \
    -kernel "/boot/vmlinuz-$kernel" -initrd "$work/initrd.gz" \
    -append "console=ttyS0 quiet loglevel=3 panic=-1 rdinit=/init" \
    -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
    -fsdev local,id=out,path="$work/out",security_model=none \
    -device virtio-9p-pci,fsdev=out,mount_tag=out </dev/null || status=$?

if [ ! -s "$work/out/rc" ]; then
    fail "the virtual machine ended without an exit status (qemu: $status)"
fi
exit "$(cat "$work/out/rc")"
