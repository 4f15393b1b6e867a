#pragma once
// What the page tells its tests about the screen on show (window.corvanta.screen()):
// every control that takes touches, with its drawn and touch areas, and every text on
// screen with its size, all in points (CSS pixels) from the view's top-left corner.
//
//   {"controls": [{"image": "btn-labelled-tile.png", "label": "Back",
//                  "drawn": [x, y, w, h], "touch": [x, y, w, h]}, ...],
//    "texts": [{"text": "Back", "size": 12.5}, ...],
//    "safeArea": [top, right, bottom, left], "unit": 0.33, "view": [width, height]}
//
// "unit" is the points one design unit takes on this screen.
// A control's image is its normal image's file name, its label the text of its first
// label (else ""). Includes no emscripten
// header: it builds and is tested on the desktop too.
#include <string>

namespace corvanta::web {

std::string describeScreen();

}  // namespace corvanta::web
