#!/bin/bash
# CPU the program takes while it sits on a screen in a real window: the SDL
# backend on an X display, driven with xdotool as window_round_trip.sh
# drives it, then left alone for a while on the week screen and on the fast
# simulation's scoreboard (the first week's 15 games ticked for it), after
# a while on the main menu. Reads
# the process's user and system time from /proc before and after each wait.
#
#   bench/season/window_idle_cpu.sh RUN_FOLDER DISPLAY [SECONDS] [On|Off]
#
# Prints "main menu: U s user S s system in N s" and the same for the week
# screen and the scoreboard. Needs xdotool and ImageMagick's import.
set -u
run=$1
display=$2
seconds=${3:-60}
effects=${4:-On}
folder=$(mktemp -d /tmp/ridgeback-idle-XXXXXX)
trap 'rm -rf "$folder"' EXIT

for f in "$run"/_DEFAULT.* "$run"/ROSTA97.* "$run"/stpl.dat "$run"/_default.ras; do
  [ -e "$f" ] && cp "$f" "$folder"/
done
cp "$run"/Concourse.so "$run"/Hurryup.so "$run"/Tallyman.so "$run"/Awards.ini "$folder"/
printf '[Overall]\r\nScreen=Window\r\nAniFX=%s\r\n' "$effects" > "$folder"/Setup.ini

cd "$folder"
RIDGEBACK_BACKEND=sdl DISPLAY=$display RIDGEBACK_DATA_DIR=$run/data XDG_RUNTIME_DIR=$folder SDL_AUDIODRIVER=dummy \
  "$run"/vosk > out.txt 2> err.txt &
vosk=$!
trap 'kill $vosk 2>/dev/null; wait $vosk 2>/dev/null; rm -rf "$folder"' EXIT

window=""
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --pid $vosk 2>/dev/null | tail -1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -z "$window" ] && { echo "no window" >&2; exit 1; }

picture() { DISPLAY=$display import -window root -silent rgb:- 2>/dev/null | md5sum | cut -c1-12; }
settle() {
  local last="" same=0 n=0 h
  while [ $same -lt "$1" ] && [ $n -lt 60 ]; do
    n=$((n + 1))
    h=$(picture)
    if [ "$h" = "$last" ]; then same=$((same + 1)); else same=0; last=$h; fi
    sleep 0.1
  done
}
click() {
  DISPLAY=$display xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.05
  DISPLAY=$display xdotool click --window "$window" 1
}
# User and system clock ticks of the program so far.
ticks() { awk '{ print $14, $15 }' /proc/$vosk/stat; }
idle() {
  local hz a b
  hz=$(getconf CLK_TCK)
  a=$(ticks)
  sleep "$seconds"
  b=$(ticks)
  echo "$1: $a $b" | awk -v hz="$hz" -v n="$seconds" -v what="$1" \
    '{ printf "%s: %.2f s user %.2f s system in %d s\n", what, ($4 - $2) / hz, ($5 - $3) / hz, n }'
}

sleep 3
settle 10
DISPLAY=$display xdotool key --window "$window" space
sleep 1
settle 10
idle "main menu"
click 122 227  # main menu: play
settle 10
click 361 257  # the league
settle 10
click 122 243  # the league menu: the week screen
settle 15
idle "week screen"
for y in 185 203 221 239 257 275 293 311 329 347 365 383 401 419 437; do
  click 620 $y  # each game's fast box
  sleep 0.1
done
settle 5
click 574 461  # fast
settle 20
idle "scoreboard"
