#!/usr/bin/env bash
# The FM chip's emulations side by side (vorlane-opl-bands): the power of
# each song in octave bands against the cycle-exact core, as it was used
# before and at the chip's own rate, the share above 8 kHz and the
# processor time per second of sound; the four built-in songs and the shared
# test module ALLOYRUN.RAD. The window's audio thread with the music on is
# in bench/idle_cpu.sh (its busy threads).
# Usage: bench/sound_bands.sh [SECONDS [BUILD_DIR]]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$top/build}
modules=()
[ -f "$top/../shared/testdata/rad/ALLOYRUN.RAD" ] && modules+=("$top/../shared/testdata/rad/ALLOYRUN.RAD")
exec "$build/vorlane-opl-bands" "$seconds" "${modules[@]}"
