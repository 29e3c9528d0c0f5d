// The article file: one mode byte, then the working copy's text scrambled
// byte by byte, either with the built-in key walked back and forth or with
// one mask byte. The transform is its own inverse.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlane {

// Mode bytes below the threshold select the keyed mode, the others the mask mode.
inline constexpr std::uint8_t keyed_mode_threshold = 0x80;
inline constexpr std::uint8_t scramble_mask = 0xA7;
inline constexpr std::uint8_t keyed_mode_byte = 0x2A;  // what the issue tool writes for keyed
inline constexpr std::uint8_t masked_mode_byte = 0xD3; // and for masked
inline constexpr std::size_t scramble_block_bytes = 4000;

// The keyed mode's position in the key, carried across the whole file:
// positions 1, 2, ... 8, 7, ... 2, 1, 2, ... (a turn of 14 bytes).
struct Keystream {
    int position = 1;    // 1-8
    int direction = 1;   // +1 or -1
    std::uint8_t next(); // the key byte for the next text byte, then one step on
};

// Scrambles or unscrambles one block in the mode the mode byte selects. In
// keyed mode the keystream advances over the whole block, of which the first
// `count` bytes are text; only those are changed.
void scramble_block(std::span<std::uint8_t, scramble_block_bytes> block, std::size_t count,
                    std::uint8_t mode_byte, Keystream& keys);

// The whole text through the transform, block by block as the magazine reads it.
std::vector<std::uint8_t> scramble_text(std::span<const std::uint8_t> text, std::uint8_t mode_byte);

} // namespace vorlane
