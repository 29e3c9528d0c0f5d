/*
 * Integer arithmetic for sizing the window and placing the picture in it. The scale functions all
 * measure with window_size, and the rectangle from place_picture is what sharp_prescale takes to
 * choose its enlargement.
 */
#include "frontends/sdl/picture_layout.h"

#include <algorithm>

namespace vorlane {

namespace {

PixelRect centred(PixelSize output, int width, int height) {
    return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

int ceil_div(int a, int b) {
    // Rounds up for a non-negative a and positive b: 1080 over 400 gives 3.
    return (a + b - 1) / b;
}

} // namespace

PixelSize window_size(int scale, bool aspect) {
    const int s = std::max(scale, 1);
    const int height = aspect ? nominal_picture.width * 3 / 4 : nominal_picture.height;
    return {nominal_picture.width * s, height * s};
}

int fitting_scale(PixelSize usable, bool aspect) {
    int scale = 1;
    while (true) {
        const PixelSize next = window_size(scale + 1, aspect);
        // On a usable 1920x1080 without aspect, 1440x800 fits and 2160x1200 does not, so the
        // answer is 2. Scale 1 is never tested, so it is returned even when too large.
        if (next.width > usable.width || next.height > usable.height) {
            return scale;
        }
        ++scale;
    }
}

int opening_scale(int requested, PixelSize usable, bool aspect) {
    const int fits = fitting_scale(usable, aspect);
    return requested > 0 ? std::min(requested, fits) : fits;
}

PixelRect place_picture(PixelSize output, PixelSize picture, bool aspect) {
    if (output.width <= 0 || output.height <= 0 || picture.width <= 0 || picture.height <= 0) {
        return {};
    }
    if (aspect) {
        // 4:3: the widest rectangle whose height, 3/4 of its width, fits.
        const int width = std::min(output.width, output.height * 4 / 3);
        // An output of 1920x1080 gives 1440x1080 at x 240.
        return centred(output, width, width * 3 / 4);
    }
    const int factor = std::min(output.width / picture.width, output.height / picture.height);
    if (factor >= 1) {
        return centred(output, picture.width * factor, picture.height * factor);
    }
    // Smaller than the picture: shrink it, keeping its shape.
    if (output.width * picture.height <= output.height * picture.width) {
        // The cross-multiplied test finds width the tighter limit: 720x400 in 360x300 becomes
        // 360x200. The floor of 1 keeps a very flat picture from vanishing.
        return centred(output, output.width,
                       std::max(1, output.width * picture.height / picture.width));
    }
    return centred(output, std::max(1, output.height * picture.width / picture.height),
                   output.height);
}

PixelSize sharp_prescale(PixelSize picture, PixelRect rect) {
    if (picture.width <= 0 || picture.height <= 0) {
        return {1, 1};
    }
    // Each axis is rounded up alone: 720x400 into 1440x1080 gives factors 2 and 3, so 1440x1200 is
    // then shrunk in height only.
    return {std::max(1, ceil_div(rect.width, picture.width)),
            std::max(1, ceil_div(rect.height, picture.height))};
}

} // namespace vorlane
