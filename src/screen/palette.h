// The DAC colour table of text mode: entries, brightness levels and fades.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

struct DacColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The 64 entries captured by the latest fade_out.
extern std::array<DacColour, 64> SavedPalette;

DacColour read_dac_entry(std::uint8_t index);
void write_dac_entry(std::uint8_t index, DacColour colour);
void set_palette_level(std::uint8_t level);
void fade_out();
void fade_in();

} // namespace vorlane
