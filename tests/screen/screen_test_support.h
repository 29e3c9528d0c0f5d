// Helpers for the screen layer's machine-level tests: a host that lets a
// test look at the machine at every wait point, a port recorder that sits
// in front of a device on the bus, and display fixtures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "common/text_screen.h"
#include "platform/host.h"
#include "platform/io_bus.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace vorlane::testing {

// A virtual clock that calls `on_wait` before each wait passes.
class WatchingHost : public Host {
  public:
    std::function<void(Machine&, WaitRequest)> on_wait;

    void wait(Machine& m, WaitRequest request) override {
        if (on_wait) {
            on_wait(m, request);
        }
        if (request.kind == WaitKind::for_key) {
            throw PowerOff{124};
        }
        m.now_us += request.us;
    }
};

// Forwards every access to `inner` and keeps the writes in order.
class PortRecorder : public PortDevice {
  public:
    explicit PortRecorder(PortDevice& inner) : inner_(inner) {}

    std::uint8_t port_in(std::uint16_t port) override { return inner_.port_in(port); }
    void port_out(std::uint16_t port, std::uint8_t value) override {
        writes.emplace_back(port, value);
        inner_.port_out(port, value);
    }

    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;

  private:
    PortDevice& inner_;
};

inline std::span<std::uint8_t> display_cells(Machine& m) {
    return m.memory.span(text_segment, 0, text_screen_bytes);
}

inline std::uint8_t char_at(Machine& m, int column, int row) {
    return display_cells(m)[cell_offset(column, row)];
}

inline std::uint8_t attr_at(Machine& m, int column, int row) {
    return display_cells(m)[cell_offset(column, row) + 1];
}

// A screen whose every cell tells its column (character) and row
// (attribute), so a swapped column or row shows.
inline TextScreen column_row_screen() {
    TextScreen s{};
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            s[cell_offset(column, row)] = static_cast<std::uint8_t>(0x20 + column);
            s[cell_offset(column, row) + 1] = static_cast<std::uint8_t>(0x40 + row);
        }
    }
    return s;
}

// A screen of one character and attribute everywhere, unlike column_row_screen.
inline TextScreen plain_screen(std::uint8_t character = 0xB1, std::uint8_t attribute = 0x07) {
    TextScreen s{};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = character;
        s[i + 1] = attribute;
    }
    return s;
}

inline void fill_display(Machine& m, const TextScreen& screen) {
    std::copy(screen.begin(), screen.end(), display_cells(m).begin());
}

inline bool cell_equals(Machine& m, const TextScreen& screen, int column, int row) {
    const std::size_t at = cell_offset(column, row);
    return display_cells(m)[at] == screen[at] && display_cells(m)[at + 1] == screen[at + 1];
}

} // namespace vorlane::testing
