#!/usr/bin/env bash
# The wait from starting the installed program to its main window on the
# screen, painted: the build is installed into a scratch prefix (as
# `cmake --install` lays it out for users), a private Xvfb with openbox
# runs, and bench/first_paint times each start from exec to the window's
# own pixels. Beside it, AbiWord's start to its painted window when it is
# installed, measured in the same run. Prints the median of RUNS starts of
# each (the machine may be shared) and the ratio.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#
# BASELINE=PROGRAM names another installed program (the one before a
# change, e.g. `cmake --install` of that build into a folder of its own):
# its starts alternate with ours in the same run, so a before and after
# come from one run. Run the script under `taskset -c 0,1` to measure on
# two cores.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build-release}
RUNS=${2:-15}
[ -x "$BUILD/app/sourcelux" ] || { echo "no $BUILD/app/sourcelux: build it first" >&2; exit 1; }
for P in Xvfb openbox; do command -v $P >/dev/null || { echo "needs $P (Debian xvfb, openbox)" >&2; exit 1; }; done
ABIWORD=${ABIWORD-$(command -v abiword || true)}  # ABIWORD= leaves it out
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for P in "${PIDS[@]}"; do kill "$P" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

c++ -O2 -o "$WORK/first_paint" "$ROOT/bench/first_paint.cpp" -lX11
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
PROGRAM=$WORK/prefix/bin/sourcelux

# Our own display and window manager; settings in a scratch home.
mkfifo "$WORK/display"
exec 3<>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
read -r -t 20 N <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$N HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
openbox --sm-disable >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
measure() {  # TITLE PROGRAM... ; one warm-up start (the file cache), then RUNS
  timeout 60 "$WORK/first_paint" "$@" >/dev/null || true
  for _ in $(seq 1 "$RUNS"); do timeout 60 "$WORK/first_paint" "$@" || true; done | median | grep -v '^$' || true
}
BASELINE=${BASELINE:-}
if [ -n "$BASELINE" ]; then
  # Alternating, so a busy moment of the machine falls on both.
  timeout 60 "$WORK/first_paint" "Sourcelux v1.0.0" "$BASELINE" >/dev/null || true
  timeout 60 "$WORK/first_paint" "Sourcelux v1.0.0" "$PROGRAM" >/dev/null || true
  for _ in $(seq 1 "$RUNS"); do
    timeout 60 "$WORK/first_paint" "Sourcelux v1.0.0" "$BASELINE" >>"$WORK/base.ms" || true
    timeout 60 "$WORK/first_paint" "Sourcelux v1.0.0" "$PROGRAM" >>"$WORK/ours.ms" || true
  done
  base=$(median <"$WORK/base.ms")
  ours=$(median <"$WORK/ours.ms")
  printf 'start to painted main window: baseline %.1f ms, sourcelux %.1f ms (medians of %s); ratio %.2f\n' \
    "$base" "$ours" "$RUNS" "$(awk -v a="$ours" -v b="$base" 'BEGIN { print a / b }')"
else
  ours=$(measure "Sourcelux v1.0.0" "$PROGRAM")
  printf 'start to painted main window: sourcelux %.1f ms (median of %s)\n' "$ours" "$RUNS"
fi
if [ -n "$ABIWORD" ]; then
  abi=$(measure "AbiWord" "$ABIWORD" 2>/dev/null)
  if [ -n "$abi" ]; then
    printf 'start to painted main window: abiword %.1f ms; ratio %.2f\n' "$abi" "$(awk -v a="$ours" -v b="$abi" 'BEGIN { print a / b }')"
  else
    echo "abiword: no painted window (not measured)"
  fi
fi
