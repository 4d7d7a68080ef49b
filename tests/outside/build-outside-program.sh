#!/usr/bin/env bash
# Compiles and runs outside_program.cpp against the build tree's mvcore.pc.
set -euo pipefail
build="$1"; cxx="${2:-g++}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"; trap 'rm -rf "$out"' EXIT
export PKG_CONFIG_PATH="$build${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
"$cxx" "$here/outside_program.cpp" -o "$out/outside" $(pkg-config --cflags --libs mvcore)
MV_DATA_ROOT="$out" "$out/outside"
