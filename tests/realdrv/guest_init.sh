#!/bin/sh
# The guest's first process: mounts, loads the USB-serial drivers, runs the
# program named on the kernel command line (realdrv.run=...) and powers off.
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in usb-common usbcore uhci-hcd usbserial ftdi_sio; do
    insmod /lib/modules/$m.ko || echo "REALDRV-FAIL insmod $m"
done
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
