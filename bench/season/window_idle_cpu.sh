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
prefix=ridgeback-idle
source "$(dirname "$0")/window_common.sh"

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

to_main_menu
idle "main menu"
to_week_screen
idle "week screen"
to_scoreboard
idle "scoreboard"
