# Shared by the window benchmarks (sourced): a run folder of its own, the
# program started with the SDL backend on the X display $display, its
# window found, and the helpers that drive and sample it. Sets $folder,
# $vosk and $window. Needs $run, $display, $effects and $prefix.
folder=$(mktemp -d "/tmp/$prefix-XXXXXX")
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
# From the title to the main menu.
to_main_menu() {
  sleep 3
  settle 10
  DISPLAY=$display xdotool key --window "$window" space
  sleep 1
  settle 10
}
# From the main menu to the week screen.
to_week_screen() {
  click 122 227  # main menu: play
  settle 10
  click 361 257  # the league
  settle 10
  click 122 243  # the league menu: the week screen
  settle 15
}
# The first week's 15 games ticked for the fast simulation, and Fast.
to_scoreboard() {
  for y in 185 203 221 239 257 275 293 311 329 347 365 383 401 419 437; do
    click 620 $y  # each game's fast box
    sleep 0.1
  done
  settle 5
  click 574 461  # fast
  settle 20
}
