#!/bin/busybox sh
# The emulated board's init (scripts/check-board): the devices' modules, then
# the player on the console three times, each ended another way, with the
# console's state before and after each run. Everything goes to the serial
# console, where the check reads it; each line of its own begins "board:".
/bin/busybox --install -s /bin
export PATH=/bin HOME=/root
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
exec < /dev/console > /dev/console 2>&1
mkdir -p /root

echo "board: kernel $(uname -r) on $(uname -m)"
while read -r m; do
    insmod "/lib/modules/$m" 2> /tmp/insmod.err || echo "board: module $m not loaded: $(cat /tmp/insmod.err)"
done < /modules.list
for i in $(seq 100); do [ -e /dev/fb0 ] && break; sleep 0.1; done
for i in $(seq 50); do ls /dev/snd/pcmC*p > /dev/null 2>&1 && break; sleep 0.1; done
if [ -e /dev/fb0 ]; then
    echo "board: framebuffer $(cat /sys/class/graphics/fb0/name): $(cat /sys/class/graphics/fb0/virtual_size) at $(cat /sys/class/graphics/fb0/bits_per_pixel) bits"
else
    echo "board: no framebuffer"
fi
if ls /dev/snd/pcmC*p > /dev/null 2>&1; then
    echo "board: sound cards: $(grep '^ *[0-9]' /proc/asound/cards | tr -s ' ' | tr '\n' ';')"
else
    echo "board: no sound card; the kernel said:"
    dmesg | grep -i -E 'snd|audio|usb|hda' | tail -n 20
fi
echo "board: console before: $(console-state)"

cd /sixbit
# At most 50 frames a second: the player draws straight into the
# framebuffer, which the display takes at any moment, so a screendump taken
# while a frame is being drawn holds two frames. With the player drawing
# only a fiftieth of the time, most of them hold one.
echo "board: run escape"
./sixbit -fps 50
echo "board: exit status $?"
echo "board: console after escape: $(console-state)"

# The end by time: Space pressed until the show has run its 185 s.
echo "board: run end"
./sixbit -nosound
echo "board: exit status $?"
echo "board: console after end: $(console-state)"

echo "board: run sigterm"
./sixbit -nosound &
pid=$!
# The check writes a line on the serial console once the show is on screen.
read -r go
kill -TERM "$pid"
wait "$pid"
echo "board: exit status $?"
echo "board: console after sigterm: $(console-state)"

# An asset folder without a picture that the timeline preloads: the player
# ends with its fatal error once the screen is up.
missing=02.pcx
mkdir -p /broken/gfx
ln -s /sixbit/sound /broken/sound
for f in /sixbit/gfx/*; do [ "$(basename "$f")" = "$missing" ] || ln -s "$f" /broken/gfx/; done
cd /broken
echo "board: run fatal (without gfx/$missing)"
/sixbit/sixbit -nosound
echo "board: exit status $?"
echo "board: console after fatal: $(console-state)"

# A user outside the framebuffer's group: refused with the line that says
# which group to join.
chgrp video /dev/fb0
chmod 660 /dev/fb0
echo "board: run denied (as a user outside the group video)"
su -s /bin/sh player -c "cd /sixbit && ./sixbit -nosound"
echo "board: exit status $?"
echo "board: console after denied: $(console-state)"

echo "board: done"
sync
poweroff -f
