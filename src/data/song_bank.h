// The song bank: the four RAD 1.0 modules built into the program, compiled
// from the song sources in src/data/songs/ and kept where they lie for the
// whole run. Module 1 is the animated saver's song; modules 2-4 are the
// songs that which_song 1-3 names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorlane {

inline constexpr int song_bank_size = 4;
// The exact size of each module in bytes, module 1 first.
inline constexpr std::array<std::size_t, song_bank_size> SongModuleSizes{10212, 7643, 7155, 8174};

extern const std::array<std::uint8_t, SongModuleSizes[0]> SongModule1;
extern const std::array<std::uint8_t, SongModuleSizes[1]> SongModule2;
extern const std::array<std::uint8_t, SongModuleSizes[2]> SongModule3;
extern const std::array<std::uint8_t, SongModuleSizes[3]> SongModule4;

inline constexpr std::array<std::span<const std::uint8_t>, song_bank_size> SongBank{
    std::span<const std::uint8_t>(SongModule1), std::span<const std::uint8_t>(SongModule2),
    std::span<const std::uint8_t>(SongModule3), std::span<const std::uint8_t>(SongModule4)};

} // namespace vorlane
