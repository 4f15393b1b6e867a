#!/usr/bin/env bash
# Makes the art review sheet: every packaged image on the four background colours of the
# game, with its name and size, and below them a board, a title screen and a play screen
# put together from the images the way the game draws them (tinted, scaled, stacked).
#
#   contact_sheet.sh RESOURCE_DIR OUT.png   (CONTACT_SHEET_KEEP=DIR: see the end)
set -euo pipefail

res=${1:?resource directory}
out=${2:?output png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

backgrounds=("rgb(67,40,75)" "rgb(45,57,75)" "rgb(53,74,59)" "rgb(75,39,39)")
font=Liberation-Sans
box=220  # images larger than this are shown scaled down to fit

# tint SRC DST "rgb(r,g,b)": multiplies the colour channels, as the game's sprite colour does.
tint() { convert "$1" -channel RGB +level-colors "black,$3" +channel "$2"; }

# One cell per image: the image on each background, then a caption.
cells=()
for png in "$res"/*.png; do
  name=$(basename "$png")
  size=$(identify -format '%wx%h' "$png")
  panels=()
  for i in "${!backgrounds[@]}"; do
    convert -size $((box + 20))x$((box + 20)) "xc:${backgrounds[$i]}" \
      \( "$png" -filter point -resize "${box}x${box}>" \) -gravity center -composite \
      "$work/p$i.png"
    panels+=("$work/p$i.png")
  done
  cell="$work/cell-${name%.png}.png"
  convert "${panels[@]}" +append -background white -font "$font" -pointsize 18 \
    label:"$name  $size" -gravity center -append "$cell"
  cells+=("$cell")
done
montage "${cells[@]}" -tile 3x -geometry +12+12 -background white "$work/sheet.png"

# A board as the play scene builds it: three stacked base layers (grey 255, 233, 211,
# 10 units apart), pieces at 0.875 on their own target and 0.7 elsewhere, targets on top.
# Base tiles are centred on their cells (they reach past them to overlap their neighbours).
pitch=162
# rows of (target code, piece code); -1 no cell, 0 empty
board=(
  "1:1 2:3 -1:-1 0:0"
  "3:2 0:0 4:4 5:5"
  "6:6 7:0 5:1 0:5"
)
palette=("250,250,250" "50,206,190" "255,81,80" "255,197,55" "232,223,195" "106,120,255" "182,112,255" "255,150,44")
rows=${#board[@]}
cols=4
w=$((cols * pitch + 80)); h=$((rows * pitch + 80))
draws=()
cell_of() { local r=$1 c=$2; local row=(${board[$r]}); echo "${row[$c]}"; }
incell() {  # 1 when (r, c) is a board cell
  local r=$1 c=$2
  ((r >= 0 && r < rows && c >= 0 && c < cols)) || { echo 0; return; }
  local v; v=$(cell_of "$r" "$c"); [[ ${v%%:*} != -1 ]] && echo 1 || echo 0
}
convert -size ${w}x${h} "xc:${backgrounds[0]}" "$work/board.png"
for k in 2 1 0; do
  grey=$((k == 0 ? 255 : k == 1 ? 233 : 211))
  for ((r = 0; r < rows; r++)); do
    for ((c = 0; c < cols; c++)); do
      [[ $(incell $r $c) == 1 ]] || continue
      mask="$(incell $((r - 1)) $c)$(incell $((r + 1)) $c)$(incell $r $((c - 1)))$(incell $r $((c + 1)))"
      ones=${mask//0/}
      [[ $mask == 1100 || $mask == 0011 || ${#ones} == 3 ]] && mask=1111
      tint "$res/base-1-$mask.png" "$work/b.png" "rgb($grey,$grey,$grey)"
      bw=$(identify -format %w "$work/b.png"); bh=$(identify -format %h "$work/b.png")
      x=$((40 + c * pitch + (pitch - bw) / 2 + 10 * k)); y=$((40 + r * pitch + (pitch - bh) / 2 + 10 * k))
      convert "$work/board.png" "$work/b.png" -geometry +$x+$y -composite "$work/board.png"
    done
  done
done
for ((r = 0; r < rows; r++)); do
  for ((c = 0; c < cols; c++)); do
    v=$(cell_of $r $c); t=${v%%:*}; p=${v##*:}
    ((t >= 0)) || continue
    cx=$((40 + c * pitch + pitch / 2)); cy=$((40 + r * pitch + pitch / 2))
    if ((p > 0)); then
      scale=$([[ $p == "$t" ]] && echo 87.5 || echo 70)
      tint "$res/piece-3.png" "$work/pc.png" "rgb(${palette[$p]})"
      convert "$work/pc.png" -resize "${scale}%" "$work/pc.png"
      convert "$work/board.png" "$work/pc.png" -gravity northwest \
        -geometry +$((cx - $(identify -format %w "$work/pc.png") / 2))+$((cy - $(identify -format %h "$work/pc.png") / 2)) \
        -composite "$work/board.png"
    fi
    tint "$res/border-3.png" "$work/bd.png" "rgb(${palette[$t]})"
    convert "$work/board.png" "$work/bd.png" -geometry +$((cx - 64))+$((cy - 64)) -composite "$work/board.png"
  done
done

# A title screen (portrait 1280 x 1920), shown at a third of its size: background, the
# additive light, the title image, the three main buttons and the open settings fan.
W=1280; H=1920
ox=$((W / 2)); oy=$((H / 2))  # screen centre; y grows down here
convert -size ${W}x${H} "xc:${backgrounds[1]}" \
  \( "$res/gradient.png" -resize "${W}x${H}!" \) -compose plus -composite -compose over \
  "$work/title.png"
place() {  # place IMAGE LEFT TOP
  convert "$work/title.png" "$1" -geometry "+$2+$3" -composite "$work/title.png"
}
tw=$(identify -format %w "$res/title-card-b-0.png"); th=$(identify -format %h "$res/title-card-b-0.png")
place "$res/title-card-b-0.png" $((ox - tw / 2)) $((oy - H * 15 / 100 - th / 2))
ph=$(identify -format %h "$res/btn-play.png")
sw=$(identify -format %w "$res/btn-settings.png"); sh=$(identify -format %h "$res/btn-settings.png")
menu_dx=-200  # the settings panel is open: the main buttons step left
py=$((oy + H * 225 / 1000))
place "$res/btn-play.png" $((ox - 253 + menu_dx)) $((py - ph / 2))
place "$res/btn-extramodes.png" $((ox - 253 + menu_dx)) $((py + 182 - ph / 2))
place "$res/btn-settings.png" $((ox + 253 - sw + menu_dx)) $((py + 182 - sh / 2))
# Fan items are placed relative to the lower-left corner of the Settings button.
llx=$((ox + 253 - sw + menu_dx)); lly=$((py + 182 + sh / 2))
for item in "btn-credit 350 420" "btn-music-1 520 335" "btn-more 350 250" "btn-sound-0 520 165" \
            "btn-fb 350 80" "btn-trophy 520 -5" "btn-privacy 350 -90"; do
  set -- $item
  iw=$(identify -format %w "$res/$1.png")
  place "$res/$1.png" $((llx + $2 - iw / 2)) $((lly - $3 - iw / 2))
done
convert "$work/title.png" -resize 33.333% "$work/title-small.png"

# The play scene of endless mode (portrait), with the skip question open, at a third of
# its size. put IMAGE X Y [OPACITY]: centre of IMAGE at design (X, Y), y up from the centre.
play="$work/play.png"
convert -size ${W}x${H} "xc:${backgrounds[2]}" \
  \( "$res/gradient.png" -resize "${W}x${H}!" \) -compose plus -composite -compose over "$play"
put() {
  local img=$1 x=$2 y=$3 op=${4:-1}
  local iw ih; iw=$(identify -format %w "$img"); ih=$(identify -format %h "$img")
  convert "$play" \( "$img" -channel A -evaluate multiply "$op" +channel \) \
    -geometry "+$((ox + x - iw / 2))+$((oy - y - ih / 2))" -composite "$play"
}
text() {  # text X Y SIZE COLOUR STRING [OPACITY]
  convert -background none -fill "$4" -font "$font" -pointsize "$3" label:"$5" "$work/txt.png"
  put "$work/txt.png" "$1" "$2" "${6:-1}"
}
put "$work/board.png" 0 0
tint "$res/border-3.png" "$work/back.png" "rgb(233,233,233)"
put "$work/back.png" $((W * 425 / 1000)) $((H * 45 / 100)) 0.686
text $((W * 425 / 1000)) $((H * 45 / 100 - 45)) 32 white "Back" 0.686
tint "$res/btn-skip.png" "$work/skip.png" "rgb(233,233,233)"
put "$work/skip.png" $((-W * 425 / 1000)) $((H * 45 / 100)) 0.686
bar=$((H * 35 / 100)); fill=300
convert -size 800x4 xc:white "$work/track.png"; put "$work/track.png" 0 $bar 0.686
convert -size ${fill}x6 "xc:rgb(255,237,175)" "$work/fill.png"; put "$work/fill.png" $((fill / 2 - 400)) $bar
convert "$res/border-3.png" -resize 50% "$work/marker.png"
tint "$work/marker.png" "$work/marker1.png" "rgb(50,206,190)"
for mx in -400 -200 0 200 400; do
  put "$work/$([[ $mx == -200 ]] && echo marker1 || echo marker).png" $mx $bar
done
text $((fill - 400)) $((bar - 25)) 24 white "35/50"
text 0 $((bar + 50)) 36 white "Earn stars to unlock achievements"
for i in 0 1 2 3 4; do put "$res/star.png" $((100 * i - 200)) $((-H * 35 / 100)); done
put "$res/pop-bg-small.png" 0 0
convert -background none -fill "rgb(211,211,211)" -font "$font" -pointsize 56 -gravity center \
  label:"Skip this puzzle and\ngenerate a new one?" "$work/msg.png"
put "$work/msg.png" 0 100
convert "$res/btn-ok.png" -resize 50% "$work/ok.png"; put "$work/ok.png" 100 -200
convert "$res/btn-cancel.png" -resize 50% "$work/cancel.png"; put "$work/cancel.png" -100 -200
convert "$play" -resize 33.333% "$work/play-small.png"

convert "$work/board.png" "$work/title-small.png" "$work/play-small.png" -background white \
  -gravity center +append -bordercolor white -border 12 "$work/previews.png"
convert "$work/sheet.png" "$work/previews.png" -background white -gravity center -append +repage -depth 8 "$out"
# CONTACT_SHEET_KEEP=DIR keeps the full-size previews (board, title, play) for a closer look.
if [[ -n ${CONTACT_SHEET_KEEP:-} ]]; then
  mkdir -p "$CONTACT_SHEET_KEEP"
  cp "$work/board.png" "$work/title.png" "$work/play.png" "$CONTACT_SHEET_KEEP/"
fi
echo "contact sheet: $out"
