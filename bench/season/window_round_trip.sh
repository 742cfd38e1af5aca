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
prefix=ridgeback-window
source "$(dirname "$0")/window_common.sh"

to_main_menu
to_week_screen
to_scoreboard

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
