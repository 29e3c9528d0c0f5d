// The section reader: one section on the reader screen, paged with its indicator.
#pragma once

#include <cstdint>

namespace vorlane {

inline constexpr std::uint8_t article_kind = 1;
inline constexpr std::uint8_t review_kind = 2;

void read_section(std::uint8_t index, std::uint8_t kind);
void read_summary();

} // namespace vorlane
