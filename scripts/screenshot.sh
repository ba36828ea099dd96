#!/usr/bin/env bash
# Takes the README's picture of the window, docs/window.png: the program on a private X server
# (Xvfb, 96 dots per inch), "Trace" ticked and "Start" pressed by xdotool, and the window captured
# with ImageMagick's import once a 50-round run has ended, that is once the screen stops changing.
# The clicks go to the middle of each control as bin/quorvane-layout reports it, so they follow
# the window's layout. Needs xvfb, xdotool and imagemagick besides the build's own packages.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/window.png}
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
cmake --preset release >/dev/null
cmake --build --preset release --target quorvane quorvane-layout

layout=$(build/bin/quorvane-layout 2>/dev/null)
# The middle of control $1, in pixels of the window's client area.
middle() {
  awk -v name="$1" '$1 == name { print int($2 + $4 / 2), int($3 + $5 / 2); found = 1 }
                    END { if (!found) { print "screenshot.sh: no control " name > "/dev/stderr"; exit 1 } }' <<<"$layout"
}
read -r trace_x trace_y < <(middle CheckBox1)
read -r start_x start_y < <(middle BitBtn1)

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp &
xvfb=$!
program=
work=$(mktemp -d)
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

build/bin/quorvane &
program=$!
window=$(xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
sleep 1
xdotool mousemove --window "$window" "$trace_x" "$trace_y" click 1   # "Trace"
sleep 0.5
xdotool mousemove --window "$window" "$start_x" "$start_y" click 1   # "Start"

# The run repaints the counter every round; the picture is taken once two captures a second apart agree.
import -window "$window" "$work/last.png"
while :; do
  sleep 1
  import -window "$window" "$work/now.png"
  if compare -metric AE "$work/last.png" "$work/now.png" null: 2>/dev/null; then break; fi
  mv "$work/now.png" "$work/last.png"
done
mkdir -p "$(dirname "$output")"
mv "$work/now.png" "$output"
echo "wrote $output"
