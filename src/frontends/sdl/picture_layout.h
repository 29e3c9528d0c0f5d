// Where the window shows the VGA's picture: the window's size for a scale,
// and the picture's place in any output size, sharp and centred on black.
// Pure arithmetic, so tests need no window.
#pragma once

namespace vorlane {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The picture of the power-on text mode, 720x400, whose size the window takes.
inline constexpr PixelSize nominal_picture{720, 400};

// The window's inside at a whole-number scale: the picture that many times
// over, or with `aspect` the 4:3 shape a VGA monitor gave it (720x540 at 1).
PixelSize window_size(int scale, bool aspect);

// The largest scale (at least 1) whose window fits into `usable`.
int fitting_scale(PixelSize usable, bool aspect);

// The scale the window opens at: the one asked for (0: none), or the largest
// that fits into `usable` when none was asked for or the one asked for would
// reach off the screen.
int opening_scale(int requested, PixelSize usable, bool aspect);

// The picture's rectangle in the output, centred. Without `aspect` it is the
// picture at the largest whole factor that fits (shrunk to fit, keeping its
// shape, only when the output is smaller than the picture); with `aspect` the
// largest 4:3 rectangle that fits, for 640- and 720-dot pictures alike.
PixelRect place_picture(PixelSize output, PixelSize picture, bool aspect);

// Whole factors to enlarge the picture by, sharply (nearest pixel), before
// the last step to the rectangle: the smallest that reach its size. When
// they give the rectangle exactly, that is the whole scaling; otherwise the
// last step is a smooth shrink, so every pixel row and column stays even.
PixelSize sharp_prescale(PixelSize picture, PixelRect rect);

} // namespace vorlane
