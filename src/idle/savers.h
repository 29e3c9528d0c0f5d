// The three screen savers: the sine-dot saver in graphics mode, the hidden
// picture and the animated cartoon. Each returns with the text screen back.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

// 49 sin(i 4 pi / 600) + 50 and 39 sin(i 4 pi / 300) + 50, rounded half away from zero.
std::array<std::uint8_t, 601> sine_table_a();
std::array<std::uint8_t, 301> sine_table_b();

struct DotPhases {
    std::uint16_t xa = 50;
    std::uint16_t xb = 130;
    std::uint16_t ya = 0;
    std::uint16_t yb = 70;
};

struct DotPosition {
    int x;
    int y;
};

// Dot j (0-75) of layer k (0-9) for the phases of a frame.
DotPosition dot_position(const std::array<std::uint8_t, 601>& a,
                         const std::array<std::uint8_t, 301>& b, const DotPhases& phases, int layer,
                         int dot);
DotPhases next_phases(const DotPhases& phases);

// The image shown at step 1-23 of the animation cycle.
int animation_image(int step);

void run_sine_dot_saver(bool started_by_key);
void show_hidden_picture();
void run_animated_saver();
void play_animation();

} // namespace vorlane
