// The key codes the magazine acts on: plain characters, or the second codes
// of extended keys (read after a first code of 0).
#pragma once

#include <cstdint>

namespace vorlane::key_code {

inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t alt_o = 24;
inline constexpr std::uint8_t alt_s = 31;
inline constexpr std::uint8_t f1 = 59;
inline constexpr std::uint8_t f2 = 60;
inline constexpr std::uint8_t f3 = 61;
inline constexpr std::uint8_t f4 = 62;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t backquote = 96;
inline constexpr std::uint8_t tilde = 126;

} // namespace vorlane::key_code
