// The window's picture and sound without a window: where the picture goes,
// when a new frame needs drawing, and the bell mixed over the FM chip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "frontends/sdl/picture_layout.h"
#include "frontends/sdl/presenter.h"
#include "frontends/sound/sound_output.h"
#include "platform/follower.h"
#include "platform/opl2.h"
#include "platform/vga.h"

namespace vorlane {
namespace {

// At scale 1 the window is 720x400, or 720x540 when the height is stretched to 4:3, and a scale
// multiplies both sides. The scale that fits is the largest whose sides both stay inside the space
// given, with 1 as the floor even where 1 is too big. With 4:3 the height decides sooner:
// 1920x1016 holds 1440x800 at scale 2, but not 1440x1080.
TEST(PictureLayout, WindowSizeAndTheScaleThatFits) {
    EXPECT_EQ(window_size(1, false), (PixelSize{720, 400}));
    EXPECT_EQ(window_size(2, false), (PixelSize{1440, 800}));
    EXPECT_EQ(window_size(1, true), (PixelSize{720, 540}));
    EXPECT_EQ(window_size(3, true), (PixelSize{2160, 1620}));
    EXPECT_EQ(fitting_scale({1024, 704}, false), 1);
    EXPECT_EQ(fitting_scale({600, 300}, false), 1);
    EXPECT_EQ(fitting_scale({1920, 1016}, false), 2);
    EXPECT_EQ(fitting_scale({2560, 1376}, false), 3);
    EXPECT_EQ(fitting_scale({1920, 1016}, true), 1);
    EXPECT_EQ(fitting_scale({3840, 2096}, true), 3);
    // A scale asked for opens as asked while it fits, else as large as fits.
    EXPECT_EQ(opening_scale(0, {1920, 1016}, false), 2);
    EXPECT_EQ(opening_scale(1, {1920, 1016}, false), 1);
    EXPECT_EQ(opening_scale(2, {1280, 960}, true), 1);
    EXPECT_EQ(opening_scale(2, {1440, 1080}, true), 2);
    EXPECT_EQ(opening_scale(5, {600, 300}, false), 1);
}

struct PlaceCase {
    const char* name;
    PixelSize output;
    PixelSize picture;
    bool aspect;
    PixelRect rect;
    // Whole factors for x and y, each the rectangle's side over the picture's, rounded up and at
    // least 1: a 1440x1080 rectangle for a 640x400 picture gives 2.25 and 2.7, so {3, 3}.
    PixelSize prescale;
};

class PicturePlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(PicturePlacement, SharpAndCentredOnBlack) {
    const PlaceCase& c = GetParam();
    const PixelRect rect = place_picture(c.output, c.picture, c.aspect);
    EXPECT_EQ(rect, c.rect);
    EXPECT_EQ(sharp_prescale(c.picture, rect), c.prescale);
}

// Without 4:3 the picture grows by whole factors: a window 1439 wide is one pixel short of 1440,
// so the factor stays 1 and the spare 719 pixels leave 359 on the left, rounded down. A window too
// small for factor 1 shrinks the picture instead, 720x400 to 360x200. With 4:3 the largest fitting
// rectangle is taken: in 1000x500 the height allows 666 across, which gives back 499 lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePlacement,
    testing::Values(
        PlaceCase{"Exact", {720, 400}, {720, 400}, false, {0, 0, 720, 400}, {1, 1}},
        PlaceCase{"LargerWindow", {800, 600}, {720, 400}, false, {40, 100, 720, 400}, {1, 1}},
        PlaceCase{"EightDotCells", {720, 400}, {640, 400}, false, {40, 0, 640, 400}, {1, 1}},
        PlaceCase{"TwiceWhenItFits", {1600, 800}, {720, 400}, false, {80, 0, 1440, 800}, {2, 2}},
        PlaceCase{"WholeFactorsOnly", {1439, 900}, {720, 400}, false, {359, 250, 720, 400}, {1, 1}},
        PlaceCase{"FullScreenHd", {1920, 1080}, {640, 400}, false, {320, 140, 1280, 800}, {2, 2}},
        PlaceCase{"SmallerWindowShrinks", {360, 300}, {720, 400}, false, {0, 50, 360, 200}, {1, 1}},
        PlaceCase{"FourThirds", {720, 540}, {720, 400}, true, {0, 0, 720, 540}, {1, 2}},
        PlaceCase{
            "FourThirdsFullScreen", {1920, 1080}, {640, 400}, true, {240, 0, 1440, 1080}, {3, 3}},
        PlaceCase{"FourThirdsWide", {1000, 500}, {720, 400}, true, {167, 0, 666, 499}, {1, 2}},
        PlaceCase{"NoOutput", {0, 0}, {720, 400}, false, {0, 0, 0, 0}, {1, 1}}),
    [](const testing::TestParamInfo<PlaceCase>& test) { return std::string(test.param.name); });

// A change to any part of the screen's state needs a new picture; the time
// of the frame alone does not.
struct SourceCase {
    const char* name;
    std::function<void(VideoState&)> change;
    bool same;
};

class FrameChange : public testing::TestWithParam<SourceCase> {};

TEST_P(FrameChange, OnlyAChangedScreenIsDrawnAgain) {
    auto a = std::make_unique<VideoState>();
    a->text[100] = 'A';
    a->dac[7] = {42, 42, 42};
    auto b = std::make_unique<VideoState>(*a);
    GetParam().change(*b);
    EXPECT_EQ(same_picture_source(*a, *b), GetParam().same);
}

// Several cases touch the far end of a buffer, 0x7FFF in the 32 KB of text and 63999 in the
// 320x200 dots, so a comparison that stops early fails. The DAC case moves one component by one
// step, 42 to 41. The blink case relies on a new VideoState having blinking on; otherwise the
// change would alter nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameChange,
    testing::Values(
        SourceCase{"Time", [](VideoState& s) { s.machine_us += 123456; }, true},
        SourceCase{"TextCell", [](VideoState& s) { s.text[0x7FFF] = 1; }, false},
        SourceCase{"Graphics", [](VideoState& s) { s.graphics[63999] = 9; }, false},
        SourceCase{"Dac", [](VideoState& s) { s.dac[7][2] = 41; }, false},
        SourceCase{"Font", [](VideoState& s) { s.font[4095] = 0x81; }, false},
        SourceCase{"EightDots", [](VideoState& s) { s.sequencer.eight_dot = true; }, false},
        SourceCase{"PresetRowScan",
                   [](VideoState& s) { s.crtc.write(crtc_register::preset_row_scan, 4); }, false},
        SourceCase{"Blink", [](VideoState& s) { s.attribute.blink = false; }, false},
        SourceCase{"PelMask", [](VideoState& s) { s.pel_mask = 0x0F; }, false}),
    [](const testing::TestParamInfo<SourceCase>& test) { return std::string(test.param.name); });

// The first microsecond of a frame of the VGA's refresh.
std::uint64_t frame_start(std::uint64_t frame) {
    return vga_timing::time_of_scan_line(frame * vga_timing::lines_per_frame);
}

// The text mode's registers: 16-line cells, 80 cells a row, the cursor on
// lines 6-7 of the top-left cell, bright backgrounds.
std::unique_ptr<VideoState> text_screen() {
    auto state = std::make_unique<VideoState>();
    state->crtc.write(crtc_register::max_scan_line, 0x0F);
    // The offset counts in units of two cells: 0x28 is 40, so a row is 80 cells.
    state->crtc.write(crtc_register::offset, 0x28);
    state->crtc.write(crtc_register::cursor_start, 0x06);
    state->crtc.write(crtc_register::cursor_end, 0x07);
    // A new state has blinking on. With it off, bit 7 of an attribute is background brightness,
    // and a test that wants blinking cells must turn it on itself.
    state->attribute.blink = false;
    return state;
}

TEST(FrameChange, ABlinkingCursorNeedsAPictureEveryEightFrames) {
    auto state = text_screen();
    state->machine_us = frame_start(16);
    const std::uint64_t at_16 = blink_phase(*state);
    // The last microsecond of frame 23, still in the half that began at frame 16; the phase turns
    // with frame 24 itself.
    state->machine_us = frame_start(24) - 1;
    EXPECT_EQ(blink_phase(*state), at_16);
    state->machine_us = frame_start(24);
    EXPECT_NE(blink_phase(*state), at_16);
}

TEST(FrameChange, BlinkingCellsAloneNeedAPictureEverySixteenFrames) {
    auto state = text_screen();
    state->crtc.write(crtc_register::cursor_start, 0x26); // no cursor
    state->attribute.blink = true;
    state->text[1] = 0x87;
    state->machine_us = frame_start(32);
    const std::uint64_t shown = blink_phase(*state);
    state->machine_us = frame_start(40);
    EXPECT_EQ(blink_phase(*state), shown) << "half-way through the shown half";
    state->machine_us = frame_start(48);
    EXPECT_NE(blink_phase(*state), shown);
}

struct BlinkCase {
    const char* name;
    std::function<void(VideoState&)> change;
    bool blinks;
};

class WhatBlinks : public testing::TestWithParam<BlinkCase> {};

TEST_P(WhatBlinks, OnlyWhatTheScreenShowsBlinks) {
    auto state = text_screen();
    GetParam().change(*state);
    EXPECT_EQ(something_blinks(*state), GetParam().blinks);
}

void cursor_off(VideoState& s) {
    s.crtc.write(crtc_register::cursor_start, 0x26);
}
// The location counts cells from the start of text memory, not from the top of the display, so it
// must be read against the start address.
void cursor_at(VideoState& s, std::uint16_t cell) {
    s.crtc.cursor_location = cell;
}
void start_at(VideoState& s, std::uint16_t cell) {
    s.crtc.start_address = cell;
}

// Each change starts from text_screen(), where the cursor is on, blinking is off and 25 rows of 80
// cells show. The unchanged screen therefore blinks by its cursor alone, and a start line of 8
// after an end line of 7 leaves no cursor to blink.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhatBlinks,
    testing::Values(
        BlinkCase{"Cursor", [](VideoState&) {}, true}, BlinkCase{"CursorOff", cursor_off, false},
        BlinkCase{"CursorStartBelowItsEnd",
                  [](VideoState& s) { s.crtc.write(crtc_register::cursor_start, 0x08); }, false},
        BlinkCase{"CursorBelowTheScreen", [](VideoState& s) { cursor_at(s, 26 * 80); }, false},
        BlinkCase{"CursorOnTheScrolledPage",
                  [](VideoState& s) {
                      start_at(s, 3 * 80);
                      // Row 27 less the 3 rows scrolled away is row 24, the last of the 25 on the
                      // screen.
                      cursor_at(s, 27 * 80 + 5);
                  },
                  true},
        BlinkCase{"CursorInTheRowBelowTheScrolledPage",
                  [](VideoState& s) {
                      start_at(s, 3 * 80);
                      cursor_at(s, 28 * 80 + 5);
                  },
                  false},
        BlinkCase{"CursorInTheRowAPresetRowScanBringsIn",
                  [](VideoState& s) {
                      start_at(s, 3 * 80);
                      // Skipping 4 lines of the top row lets 4 lines of a 26th row in at the
                      // bottom. 28 - 3 = 25 is that row counted from 0, so a cursor in it counts.
                      s.crtc.preset_row_scan = 4;
                      cursor_at(s, 28 * 80 + 5);
                  },
                  true},
        BlinkCase{"CursorAboveTheScrolledPage",
                  [](VideoState& s) {
                      start_at(s, 3 * 80);
                      cursor_at(s, 2 * 80);
                  },
                  false},
        BlinkCase{"BlinkingCell",
                  [](VideoState& s) {
                      cursor_off(s);
                      s.attribute.blink = true;
                      // The attribute byte of the last visible cell, 24 * 80 + 79 = 1999, so the
                      // search must reach byte 3999. The cursor is off to leave this cell as the
                      // one cause.
                      s.text[2 * (24 * 80 + 79) + 1] = 0x87;
                  },
                  true},
        BlinkCase{"BitSevenIsBrightBackground",
                  [](VideoState& s) {
                      cursor_off(s);
                      s.text[2 * 100 + 1] = 0x87;
                  },
                  false},
        BlinkCase{"BlinkingCellOffTheScreen",
                  [](VideoState& s) {
                      cursor_off(s);
                      s.attribute.blink = true;
                      s.text[2 * (30 * 80) + 1] = 0x87;
                  },
                  false},
        BlinkCase{"Graphics", [](VideoState& s) { s.attribute.graphics = true; }, false}),
    [](const testing::TestParamInfo<BlinkCase>& test) { return std::string(test.param.name); });

TEST(SoundOutputBell, TheBiosBeepOverTheChip) {
    constexpr int rate = 48000;
    Opl2 chip(rate);
    SoundOutput output(chip);
    std::vector<std::int16_t> samples(rate);
    output.ring_bell();
    output.fill(samples.data(), samples.size());

    // Multiplied before it is divided, 48000 * 31 / 64 is exactly 23250 samples; 31 / 64 first
    // would be 0 in whole numbers.
    const std::size_t length = rate * 31 / 64; // 31/64 s
    int changes = 0;
    for (std::size_t i = 1; i < length; ++i) {
        ASSERT_EQ(std::abs(samples[i]), bell_level) << "sample " << i;
        changes += samples[i] != samples[i - 1] ? 1 : 0;
    }
    // Two changes a period of 1193182 / 1331 Hz, for 31/64 s.
    EXPECT_NEAR(changes, 2 * 896.46 * 31 / 64, 2);
    EXPECT_EQ(samples[length], 0);
    EXPECT_EQ(samples.back(), 0);

    // Rung again, it starts over, also in the middle of a beep.
    output.ring_bell();
    output.fill(samples.data(), 100);
    output.ring_bell();
    output.fill(samples.data(), samples.size());
    // A restart begins with the positive half. A half period is about 26.8 samples, so a beep that
    // merely went on after 100 samples would be in its fourth half and negative here.
    EXPECT_EQ(samples[0], bell_level);
    // The full 23250 samples follow the last ring; carried on from the ring before, the beep would
    // end 100 samples sooner.
    EXPECT_NE(samples[length - 1], 0);
    EXPECT_EQ(samples[length], 0);
}

} // namespace
} // namespace vorlane
