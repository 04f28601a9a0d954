#!/bin/sh
# The guest's first process: mounts, loads the USB-serial and gadget
# drivers, runs the program named on the kernel command line
# (realdrv.run=...) and powers off.
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in $(cat /lib/modules/order); do
    insmod /lib/modules/$m.ko || echo "REALDRV-FAIL insmod $m"
done
# The USB device emulator builds its gadgets here.
mount -t configfs none /sys/kernel/config
run=realdrv_tests
args=""
for word in $(cat /proc/cmdline); do
    case "$word" in
        realdrv.run=*) run="${word#realdrv.run=}" ;;
        realdrv.args=*) args="$args ${word#realdrv.args=}" ;;
    esac
done
echo "REALDRV-START $run"
/bin/$run $args
status=$?
# Which chips the drivers found, for the log.
dmesg | grep -E 'ttyS1|FT[0-9]|ttyUSB0' | sed 's/^/REALDRV-INFO /'
echo "REALDRV-EXIT $status"
poweroff -f
