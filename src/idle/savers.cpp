/*
 * Covers the screen with moving dots, a hidden picture or a looping animation until a key is
 * pressed, then puts the old screen back. Each display saves the display block before drawing and
 * restores it near the end, and discards waiting keys so that the one that ended it does not reach
 * the menu. The dots are read from two sine tables through four phases, which advance once per
 * frame.
 */
#include "idle/savers.h"

#include <cmath>
#include <numbers>

#include "common/run_flags.h"
#include "common/settings.h"
#include "data/pictures.h"
#include "data/screen_bank.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "screen/fonts.h"
#include "screen/palette.h"
#include "screen/pipe.h"
#include "screen/primitives.h"

namespace vorlane {

namespace {

constexpr std::uint16_t graphics_mode = 0x0013;
constexpr std::uint16_t text_mode = 0x0003;
constexpr int layers = 10;
constexpr int dots_per_layer = 76;
constexpr int screen_width = 320;
constexpr unsigned reveal_delay_ms = 10;
constexpr unsigned animation_step_ms = 150;
constexpr std::uint32_t last_step_longest_ms = 4000;
constexpr int animation_steps = 23;
constexpr std::array<int, animation_steps> AnimationCycle{0, 1,  2, 3, 4, 5, 6, 7, 8, 9, 10, 9,
                                                          9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

void set_video_mode(std::uint16_t mode) {
    Registers r;
    r.ax = mode;
    intr(0x10, r);
}

// Each table holds two full waves centred on 50. Amplitude 49 gives 1 to 99 and amplitude 39 gives
// 11 to 89, so the result never goes negative before the cast to a byte.
std::uint8_t rounded_sine(double amplitude, int i, int period) {
    const double v = amplitude * std::sin(i * 4.0 * std::numbers::pi / period);
    return static_cast<std::uint8_t>(std::lround(v) + 50);
}

void blank_clock_row() {
    gotoxy(1, 25);
    write_pipe("|07                     ");
}

bool music_may_play() {
    return settings.music_on != 0 && sound_card_found;
}

// Layer k stands where layer 0 will stand 5 * k frames later, because its offsets of 15 * k and 10
// * k equal that many phase steps of 3 and 2. A pixel is thus first lit by layer 9, redrawn darker
// by each lower layer in turn, and finally blacked out as a trail, unless other dots cross it.
void draw_dots(const std::array<std::uint8_t, 601>& a, const std::array<std::uint8_t, 301>& b,
               const DotPhases& phases) {
    auto pixels = memory_span(graphics_segment, 0, graphics_memory_size);
    // The trail of a dot is the same for every layer: worked out once.
    std::array<DotPosition, dots_per_layer> trails{};
    for (int j = 0; j < dots_per_layer; ++j) {
        trails[static_cast<std::size_t>(j)] = dot_position(a, b, phases, 0, j);
    }
    for (int k = 0; k < layers; ++k) {
        for (int j = 0; j < dots_per_layer; ++j) {
            const DotPosition trail = trails[static_cast<std::size_t>(j)];
            const DotPosition dot = dot_position(a, b, phases, k, j);
            // Erase before drawing, since in layer 0 both are the same pixel. The next layer's
            // pass then blacks out layer 0's dots.
            pixels[static_cast<std::size_t>(trail.y * screen_width + trail.x)] = 0;
            // Colours 18 to 63, all within the 64 DAC entries that run_sine_dot_saver sets.
            pixels[static_cast<std::size_t>(dot.y * screen_width + dot.x)] =
                static_cast<std::uint8_t>(18 + 5 * k);
        }
    }
}

} // namespace

std::array<std::uint8_t, 601> sine_table_a() {
    std::array<std::uint8_t, 601> table{};
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        table[static_cast<std::size_t>(i)] = rounded_sine(49.0, i, 600);
    }
    return table;
}

std::array<std::uint8_t, 301> sine_table_b() {
    std::array<std::uint8_t, 301> table{};
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        table[static_cast<std::size_t>(i)] = rounded_sine(39.0, i, 300);
    }
    return table;
}

// With the table ranges above, x stays within 72 to 248 and y within 12 to 188, so draw_dots can
// index the 320-wide screen without a bounds check.
DotPosition dot_position(const std::array<std::uint8_t, 601>& a,
                         const std::array<std::uint8_t, 301>& b, const DotPhases& phases, int layer,
                         int dot) {
    const auto at_a = [&](int i) { return static_cast<int>(a[static_cast<std::size_t>(i % 600)]); };
    const auto at_b = [&](int i) { return static_cast<int>(b[static_cast<std::size_t>(i % 300)]); };
    const int x =
        at_a(15 * layer + 2 * dot + phases.xa) + at_b(10 * layer + 3 * dot + phases.xb) + 60;
    const int y = at_b(15 * layer + 2 * dot + phases.yb) + at_a(10 * layer + 3 * dot + phases.ya);
    return {x, y};
}

DotPhases next_phases(const DotPhases& phases) {
    // Each phase wraps at the length of its table's cycle, so the motion runs on without a jump:
    // xa goes from 597 to 0.
    return {static_cast<std::uint16_t>((phases.xa + 3) % 600),
            static_cast<std::uint16_t>((phases.xb + 2) % 300),
            static_cast<std::uint16_t>((phases.ya + 2) % 600),
            static_cast<std::uint16_t>((phases.yb + 3) % 300)};
}

int animation_image(int step) {
    // Steps count from 1 to 23. The images climb from 0 to 10 and come back to 1, so the wrap to
    // step 1 continues with image 0.
    return AnimationCycle[static_cast<std::size_t>(step - 1)];
}

void run_sine_dot_saver(bool started_by_key) {
    trace_event("saver sine-dot start");
    const HeapBlock saved = save_display_block();
    if (started_by_key) {
        // A starting key still waiting would end the loop below after its first frame.
        flush_bios_keyboard();
    }
    set_video_mode(graphics_mode);
    const auto a = sine_table_a();
    const auto b = sine_table_b();
    // Has to follow the mode switch, which loads a palette of its own. DAC levels are 6 bits wide;
    // the brightest entry here is 21, 31, 31.
    for (int i = 0; i < 64; ++i) {
        write_dac_entry(static_cast<std::uint8_t>(i),
                        {static_cast<std::uint8_t>(i / 3), static_cast<std::uint8_t>(i / 2),
                         static_cast<std::uint8_t>(i / 2)});
    }
    DotPhases phases;
    do {
        wait_vertical_retrace();
        draw_dots(a, b, phases);
        phases = next_phases(phases);
    } while (!keypressed());
    // Setting the mode clears the screen and resets cursor, blinking and font, so these are set up
    // again before the saved display is restored.
    set_video_mode(text_mode);
    hide_cursor();
    set_blinking(false);
    write_pipe("|16|07");
    apply_font_setting();
    set_8_dot_mode();
    discard_keys();
    restore_display_block(saved);
    trace_event("saver sine-dot end");
}

void show_hidden_picture() {
    trace_event("saver hidden picture start");
    // Blanked before the save, so the restored screen does not bring back an outdated time.
    blank_clock_row();
    const HeapBlock saved = save_display_block();
    const TextScreen transition = read_display();
    discard_keys();
    reveal_columns_random(ScreenBank[screen_index::hidden_picture], reveal_delay_ms);
    write_display(ScreenBank[screen_index::hidden_picture]);
    // An extended key arrives as 0 followed by a second code; both are read.
    if (readkey() == 0) {
        readkey();
    }
    discard_keys();
    reveal_columns_random(transition, reveal_delay_ms);
    discard_keys();
    restore_display_block(saved);
    discard_keys();
    trace_event("saver hidden picture end");
}

void play_animation() {
    randomize();
    hide_cursor();
    int step = 1;
    do {
        write_display(AnimationFrames[static_cast<std::size_t>(animation_image(step))]);
        // The last image stays for a random time instead of 150 ms. Keys are tested only after the
        // delay, so a press then can take a while to be noticed.
        delay(step == animation_steps ? random(last_step_longest_ms + 1) : animation_step_ms);
        step = step == animation_steps ? 1 : step + 1;
    } while (!keypressed());
}

void run_animated_saver() {
    trace_event("saver animated start");
    blank_clock_row();
    const HeapBlock saved = save_display_block();
    const TextScreen transition = read_display();
    discard_keys();
    reveal_columns_random(AnimationFrames[0], reveal_delay_ms);
    write_display(AnimationFrames[0]);
    discard_keys();
    if (music_may_play()) {
        play_module(song_bank_module(1));
    }
    play_animation();
    discard_keys();
    reveal_columns_random(transition, reveal_delay_ms);
    discard_keys();
    // Checked again before the music is started for the menus, under the same condition as the
    // animation's own module.
    if (music_may_play()) {
        start_song();
    }
    restore_display_block(saved);
    discard_keys();
    trace_event("saver animated end");
}

} // namespace vorlane
