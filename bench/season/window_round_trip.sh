#!/bin/bash
# A week's round trip in a real window: the program with the SDL backend on
# an X display, driven with xdotool as season_bench drives it headless (the
# first week's 15 games ticked for the fast simulation, then Continue on the
# scoreboard). The time is from the click on Continue (the pointer already
# on it) until the window shows the picture it then holds still for 3 s
# (the week screen, drawn), sampled with screenshots about every 50 ms.
#
#   bench/season/window_round_trip.sh RUN_FOLDER DISPLAY [On|Off]
#
# RUN_FOLDER is a build's run folder (build/bench/run); DISPLAY an X server
# of at least 640 x 480 (Xvfb :93 -screen 0 1024x768x24); the third
# argument is the screens' effects (AniFX, on by default). Needs xdotool and
# ImageMagick's import. Prints "round trip S s".
set -u
run=$1
display=$2
effects=${3:-On}
folder=$(mktemp -d /tmp/ridgeback-window-XXXXXX)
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
# Waits until the picture holds still for $1 samples (at most 60).
settle() {
  local last="" same=0 n=0 h
  while [ $same -lt "$1" ] && [ $n -lt 60 ]; do
    n=$((n + 1))
    h=$(picture)
    if [ "$h" = "$last" ]; then same=$((same + 1)); else same=0; last=$h; fi
    sleep 0.1
  done
}
# Clicks at a point of the 640 x 480 picture (the window's client area).
click() {
  DISPLAY=$display xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.05
  DISPLAY=$display xdotool click --window "$window" 1
}

sleep 3
settle 10
DISPLAY=$display xdotool key --window "$window" space
sleep 1
settle 10
click 122 227  # main menu: play
settle 10
click 361 257  # the league
settle 10
click 122 243  # the league menu: the week screen
settle 15
for y in 185 203 221 239 257 275 293 311 329 347 365 383 401 419 437; do
  click 620 $y  # each game's fast box
  sleep 0.1
done
settle 5
click 574 461  # fast
settle 20

# The pointer is on Continue first: the time is the click's alone, not the
# move's and the pause between them.
DISPLAY=$display xdotool mousemove --window "$window" 380 453
sleep 0.5
start=$(date +%s.%N)
DISPLAY=$display xdotool click --window "$window" 1  # Continue
: > samples.txt
last=""
since=$start
while true; do
  h=$(picture)
  t=$(date +%s.%N)
  echo "$t $h" >> samples.txt
  if [ "$h" != "$last" ]; then
    last=$h
    since=$t
  fi
  awk -v a="$t" -v b="$since" 'BEGIN { exit !(a - b > 3) }' && break
done
drawn=$(awk -v h="$last" '$2 == h { print $1; exit }' samples.txt)
awk -v a="$drawn" -v b="$start" 'BEGIN { printf "round trip %.3f s\n", a - b }'
