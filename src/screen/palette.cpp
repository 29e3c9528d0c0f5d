// The DAC colour table of text mode. The 16 text colours all lie in DAC
// entries 0-63, so scaling those 64 entries fades the whole screen; entries
// 64-255 are never read or written here.
#include "screen/palette.h"

#include "platform/console.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace vorlane {

std::array<DacColour, 64> SavedPalette{};

namespace {

constexpr std::uint8_t full_level = 63;
constexpr unsigned fade_step_ms = 4;

// One colour component at a brightness level, worked in 16-bit integers.
std::uint8_t scaled(std::uint8_t component, std::uint8_t level) {
    const auto product = static_cast<std::uint16_t>(component * level);
    return static_cast<std::uint8_t>(product / full_level);
}

void fade_step(std::uint8_t level) {
    set_palette_level(level);
    delay(fade_step_ms);
}

} // namespace

DacColour read_dac_entry(std::uint8_t index) {
    port_out(ports::dac_read_index, index);
    DacColour colour;
    colour.red = port_in(ports::dac_data);
    colour.green = port_in(ports::dac_data);
    colour.blue = port_in(ports::dac_data);
    return colour;
}

void write_dac_entry(std::uint8_t index, DacColour colour) {
    port_out(ports::dac_write_index, index);
    port_out(ports::dac_data, colour.red);
    port_out(ports::dac_data, colour.green);
    port_out(ports::dac_data, colour.blue);
}

void set_palette_level(std::uint8_t level) {
    for (std::size_t i = 0; i < SavedPalette.size(); ++i) {
        const DacColour& saved = SavedPalette[i];
        write_dac_entry(
            static_cast<std::uint8_t>(i),
            {scaled(saved.red, level), scaled(saved.green, level), scaled(saved.blue, level)});
    }
}

void fade_out() {
    trace_event("fade out start");
    for (std::size_t i = 0; i < SavedPalette.size(); ++i) {
        SavedPalette[i] = read_dac_entry(static_cast<std::uint8_t>(i));
    }
    for (int level = full_level; level >= 0; --level) {
        fade_step(static_cast<std::uint8_t>(level));
    }
    trace_event("fade out end");
}

void fade_in() {
    trace_event("fade in start");
    for (int level = 0; level <= full_level; ++level) {
        fade_step(static_cast<std::uint8_t>(level));
    }
    trace_event("fade in end");
}

} // namespace vorlane
