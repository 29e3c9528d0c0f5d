/*
 * Applies the article file's reversible XOR transform in blocks of 4000 bytes. scramble_text takes
 * the text without the mode byte and carries one keystream through all blocks.
 */
#include "formats/article_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorlane {

namespace {
constexpr std::string_view scramble_key = "tarmelq!";
} // namespace

std::uint8_t Keystream::next() {
    const auto key =
        static_cast<std::uint8_t>(scramble_key[static_cast<std::size_t>(position - 1)]);
    // The turn is set before the step, so an end position is used once per pass and the index
    // stays within the key's eight characters.
    if (position == 8) {
        direction = -1;
    }
    if (position == 1) {
        direction = 1;
    }
    position += direction;
    return key;
}

void scramble_block(std::span<std::uint8_t, scramble_block_bytes> block, std::size_t count,
                    std::uint8_t mode_byte, Keystream& keys) {
    if (mode_byte < keyed_mode_threshold) {
        // The key steps on past the text too, so each block moves it by 4000 steps, 10 beyond full
        // turns of 14: the second block starts at position 5, walking down.
        for (std::size_t i = 0; i < block.size(); ++i) {
            const std::uint8_t key = keys.next();
            if (i < count) {
                block[i] ^= key;
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            block[i] ^= scramble_mask;
        }
    }
}

std::vector<std::uint8_t> scramble_text(std::span<const std::uint8_t> text,
                                        std::uint8_t mode_byte) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    // Starts afresh on each call, so a second call with the same mode byte restores the text.
    Keystream keys;
    std::array<std::uint8_t, scramble_block_bytes> block{};
    for (std::size_t at = 0; at < text.size(); at += scramble_block_bytes) {
        const std::size_t count = std::min(scramble_block_bytes, text.size() - at);
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at), count, block.begin());
        scramble_block(block, count, mode_byte, keys);
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return out;
}

} // namespace vorlane
