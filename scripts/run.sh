#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from the build tree's program
# folder. Without a display it plays a tour of the shipped demonstration on a virtual X
# display instead: the menu, the running-time notice, the first slides, the speed buttons,
# "Bezug" and back, and "Ende". Each screen is saved as a numbered screenshot in one
# folder, whose path it prints; the tour ends by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
program=build/program/morvix-demo

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

shots=$(mktemp -d /tmp/morvix-screens.XXXXXX)
work=$(mktemp -d /tmp/morvix-tour.XXXXXX)
xvfb=
app=
finish() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

# Xvfb finds a free display number itself and reports it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb startet nicht." >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
export QT_QPA_PLATFORM=xcb
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi

# ---- What the visitor does and sees --------------------------------------------------
# Places are client coordinates of the window in pixels, as in the window designs.

shot_number=0
step="Start"
win_x=0
win_y=0

grab() { import -silent -window root "$work/now.png"; }

save() {  # save NAME: the screen as it is now, as the next numbered screenshot
  shot_number=$((shot_number + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$shots" "$shot_number" "$1")
  cp "$work/now.png" "$file"
  echo "  $(basename "$file")"
}

fail() {
  echo "Rundgang abgebrochen bei \"$step\": $1" >&2
  if grab 2>/dev/null; then save fehler >&2; fi
  if [ -s "$work/app.err" ]; then sed 's/^/  morvix-demo: /' "$work/app.err" >&2; fi
  echo "Bildschirmfotos: $shots" >&2
  exit 1
}

rgb() {  # rgb X Y: the colour at a client position of the last grab, as "r,g,b"
  convert "$work/now.png" -crop "1x1+$((win_x + $1))+$((win_y + $2))" -depth 8 txt:- |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

button_shown() {  # button_shown X Y W H: the button's bevel, light top left, dark bottom right
  [ "$(rgb $(($1 + 1)) "$2")" = "255,255,255" ] &&
    [ "$(rgb "$1" $(($2 + $4 / 2)))" = "255,255,255" ] &&
    [ "$(rgb $(($1 + $3 / 2)) $(($2 + $4 - 1)))" = "64,64,64" ] &&
    [ "$(rgb $(($1 + $3 - 1)) $(($2 + $4 / 2)))" = "64,64,64" ]
}
button_hidden() { ! button_shown "$@"; }

show_area() {  # a fingerprint of the visible show area
  convert "$work/now.png" -crop "1016x604+$win_x+$((win_y + 27))" +repage -format '%#' info:
}

# wait_for CHECK ARGS...: grabs the screen until CHECK holds on it, for at most 15 s.
wait_for() {
  local until=$((SECONDS + 15))
  while :; do
    grab || fail "der Bildschirm ist nicht lesbar"
    "$@" && return 0
    kill -0 "$app" 2>/dev/null || fail "das Programm hat sich beendet"
    [ "$SECONDS" -lt "$until" ] || fail "der erwartete Bildschirm erscheint nicht ($*)"
    sleep 0.1
  done
}

# The show area as it is before a click, and whether it has changed since.
remember_show() {
  grab || fail "der Bildschirm ist nicht lesbar"
  before=$(show_area)
}
show_changed() { [ "$(show_area)" != "$before" ]; }

press() {  # press X Y W H: a click into the middle of a place of the main window
  xdotool mousemove $((win_x + $1 + $3 / 2)) $((win_y + $2 + $4 / 2)) click 1
}

window_titled() {  # window_titled PATTERN: the first visible window whose title matches
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1
}

demo=(400 348 113 19)
bezug=(400 377 113 19)
ende=(400 406 113 19)
starten=(578 417 142 21)
stop=(238 3 80 20)
zurueck=(330 3 80 20)
vor=(416 3 80 20)
schneller=(502 3 80 20)
langsamer=(586 3 80 20)
abbrechen=(678 3 80 20)
info_zurueck=(66 658 115 25)  # the info window opens where the main window is

menu_shown() {
  button_shown "${demo[@]}" && button_shown "${bezug[@]}" && button_shown "${ende[@]}"
}

# ---- The tour ------------------------------------------------------------------------

"$program" >/dev/null 2>"$work/app.err" &
app=$!
echo "Rundgang durch die Demo auf dem virtuellen Bildschirm $DISPLAY:"

step="Hauptfenster"
main=
for _ in $(seq 150); do
  main=$(window_titled '^   Morvix - Demo') && [ -n "$main" ] && break
  kill -0 "$app" 2>/dev/null || fail "das Programm hat sich beendet"
  sleep 0.1
done
[ -n "$main" ] || fail "kein Hauptfenster"
eval "$(xdotool getwindowgeometry --shell "$main")"
win_x=$X
win_y=$Y
wait_for menu_shown
save menue

step="Demo - MORVIX"
press "${demo[@]}"
wait_for button_shown "${starten[@]}"
save hinweis

step="starten"
press "${starten[@]}"
wait_for button_shown "${stop[@]}"
save folie-1

for n in 2 3; do
  step=">>  vor"
  remember_show
  press "${vor[@]}"
  wait_for show_changed
  save "folie-$n"
done

step="<<  zurück"
remember_show
press "${zurueck[@]}"
wait_for show_changed
save folie-2-angehalten

# Five presses take the interval from 10 s down to 1 s; the last one hides the button.
step="schneller"
for _ in 1 2 3 4 5; do press "${schneller[@]}"; done
wait_for button_hidden "${schneller[@]}"
save schneller-1s

step="langsamer"
press "${langsamer[@]}"
wait_for button_shown "${schneller[@]}"
save langsamer-2s

step="weiter"
remember_show
press "${stop[@]}"
wait_for show_changed
save weiter

step="abbrechen"
press "${abbrechen[@]}"
wait_for menu_shown
save menue-wieder

step="Bezug"
press "${bezug[@]}"
info=
for _ in $(seq 100); do
  info=$(window_titled '^     MORVIX - DEMO') && [ -n "$info" ] && break
  sleep 0.1
done
[ -n "$info" ] || fail "kein Info-Fenster"
wait_for button_hidden "${demo[@]}"
save bezug

step="<< zurück"
press "${info_zurueck[@]}"
wait_for menu_shown
[ -z "$(window_titled '^     MORVIX - DEMO')" ] || fail "das Info-Fenster bleibt offen"
save menue-nach-bezug

step="Ende"
press "${ende[@]}"
status=
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || { wait "$app" && status=0 || status=$?; break; }
  sleep 0.1
done
[ -n "$status" ] || fail "das Programm läuft weiter"
app=
[ "$status" -eq 0 ] || fail "das Programm endet mit dem Status $status"
echo "Das Programm endet mit dem Status 0."
echo "Bildschirmfotos: $shots"
