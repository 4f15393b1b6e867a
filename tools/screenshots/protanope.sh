#!/usr/bin/env bash
# Shows a picture as a protanope sees it: the simulation of Machado, Oliveira and
# Fernandes (2009) for protanopia at severity 1, its matrix applied to linear RGB with
# ImageMagick.
#   tools/screenshots/protanope.sh IN.png OUT.png
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 IN.png OUT.png" >&2
    exit 2
fi
# Rows give the simulated red, green and blue from the original red, green and blue.
matrix="0.152286 1.052583 -0.204868
        0.114503 0.786281  0.099216
       -0.003882 -0.048116 1.051998"
convert "$1" -colorspace RGB -color-matrix "$matrix" -colorspace sRGB "$2"
