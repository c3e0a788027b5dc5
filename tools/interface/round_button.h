#pragma once

// Round buttons, as on the game screen and the dialogs: an icon, drawn in a
// box from -1 to 1 (y down) in the current colour, on a shaded disc with an
// ink outline, a gloss and a soft shadow.

#include "canvas.h"

#include <functional>

using IconPainter = std::function<void(cairo_t*)>;

// The disc takes this share of the picture's half-width; the rest holds the
// shadow.
constexpr double kRoundButtonDiscShare = 0.8 / 0.9;

// `screenPixels`: the screen's height in picture pixels where the button is
// shown, for the shared outline weight. A smaller `discShare` leaves the
// picture's edge clear of the shadow.
Bytes roundButtonPicture(Colour colour, const IconPainter& icon, int pixels, double screenPixels,
                         double discShare = kRoundButtonDiscShare);

// A cross: close.
void iconClose(cairo_t* cr);
