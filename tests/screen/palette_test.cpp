/*
 * Checks the palette code at three depths: single DAC entries through the ports, one brightness
 * level, and whole fades. A fade out captures entries 0 to 63 into the global SavedPalette and
 * then darkens them; a fade in scales the same saved colours up again, so it depends on an earlier
 * capture. PortRecorder sees the port writes, WatchingHost sees each wait, and the machine's clock
 * and trace show the timing. SavedPalette is cleared after each test so that no colours leak into
 * the next.
 */
#include "screen/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "screen_test_support.h"

namespace vorlane {
namespace {

using testing::PortRecorder;
using testing::WatchingHost;

using Rgb = std::array<std::uint8_t, 3>;

// Turns a DacColour into the array type of the DAC entries, so the two can be compared directly.
Rgb rgb(const DacColour& c) {
    return {c.red, c.green, c.blue};
}

class Palette : public ::testing::Test {
  protected:
    Palette() {
        m.host = &host;
        // Mapped in the constructor body, when all members exist; from here on the test's VGA port
        // traffic passes through the recorder.
        m.bus.map(0x3C0, 0x3CF, recorder);
    }
    ~Palette() override { SavedPalette = {}; }

    // Distinct components in every entry, so a swapped channel or entry shows.
    void fill_dac() {
        // Modulo 64 keeps each component within the DAC's six bits: entry 10 becomes 10, 73 - 64 =
        // 9 and 135 - 128 = 7.
        for (std::size_t i = 0; i < 256; ++i) {
            m.vga.dac.entries[i] = {static_cast<std::uint8_t>(i % 64),
                                    static_cast<std::uint8_t>((i * 7 + 3) % 64),
                                    static_cast<std::uint8_t>((i * 13 + 5) % 64)};
        }
    }

    // Every DAC index written to 3C7h or 3C8h.
    std::vector<std::uint8_t> indexes_used() const {
        std::vector<std::uint8_t> used;
        for (const auto& [port, value] : recorder.writes) {
            // Data written to 3C9h is left out, since a colour value could be mistaken for an
            // index.
            if (port == 0x3C7 || port == 0x3C8) {
                used.push_back(value);
            }
        }
        return used;
    }

    Machine m{MachineProfile{}};
    MachineScope scope{m};
    WatchingHost host;
    PortRecorder recorder{m.vga};
};

TEST_F(Palette, EntriesGoThroughTheIndexAndDataPortsRedGreenBlue) {
    write_dac_entry(5, {11, 22, 33});
    using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;
    EXPECT_EQ(recorder.writes, (Writes{{0x3C8, 5}, {0x3C9, 11}, {0x3C9, 22}, {0x3C9, 33}}));
    EXPECT_EQ(m.vga.dac.entries[5], (Rgb{11, 22, 33}));

    recorder.writes.clear();
    m.vga.dac.entries[9] = {40, 50, 60};
    EXPECT_EQ(rgb(read_dac_entry(9)), (Rgb{40, 50, 60}));
    // Only writes are logged, so the three data reads do not show, just the index sent to the read
    // port.
    EXPECT_EQ(recorder.writes, (Writes{{0x3C7, 9}}));
}

// The written value is saved * level / 63, rounded down: 10 at level 31 gives 310 / 63 = 4.92,
// stored as 4, and 63 returns the saved colour unchanged. Scaling starts from SavedPalette and not
// from the DAC, so levels do not compound.
TEST_F(Palette, LevelScalesTheSavedEntriesWithTruncation) {
    struct Case {
        Rgb saved;
        std::uint8_t level;
        Rgb written;
    };
    const Case cases[] = {
        {{63, 42, 0}, 32, {32, 21, 0}}, {{63, 42, 0}, 63, {63, 42, 0}},
        {{63, 42, 0}, 0, {0, 0, 0}},    {{1, 62, 63}, 62, {0, 61, 62}},
        {{63, 63, 63}, 1, {1, 1, 1}},   {{5, 10, 20}, 31, {2, 4, 9}},
    };
    for (const Case& c : cases) {
        SavedPalette[7] = {c.saved[0], c.saved[1], c.saved[2]};
        set_palette_level(c.level);
        EXPECT_EQ(m.vga.dac.entries[7], c.written) << "level " << int{c.level};
    }
}

TEST_F(Palette, FadeOutThenFadeInRestoresEntries0To63AndNeverTouchesTheRest) {
    fill_dac();
    const auto before = m.vga.dac.entries;

    fade_out();
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(m.vga.dac.entries[i], (Rgb{0, 0, 0})) << i;
        // The capture must hold the colours from before the first darkening step, or the fade in
        // could not restore them.
        EXPECT_EQ(rgb(SavedPalette[i]), before[i]) << i;
    }
    fade_in();

    EXPECT_EQ(m.vga.dac.entries, before);
    for (const std::uint8_t index : indexes_used()) {
        EXPECT_LT(index, 64);
    }
}

TEST_F(Palette, FadesStepThroughTheLevelsWith4MsWaits) {
    fill_dac();
    // With 63 in each component, 63 * level / 63 is the level itself, so one entry is enough to
    // read the step.
    m.vga.dac.entries[15] = {63, 63, 63};
    std::vector<int> levels;
    // Called during each wait, when the step's level is already in the DAC; other kinds of wait
    // are ignored.
    host.on_wait = [&](Machine& machine, WaitRequest request) {
        if (request.kind == WaitKind::delay) {
            EXPECT_EQ(request.us, 4000u);
            levels.push_back(machine.vga.dac.entries[15][0]); // white shows the level
        }
    };
    std::vector<int> down;
    std::vector<int> up;
    for (int level = 63; level >= 0; --level) {
        down.push_back(level);
        // Inserting at the front reverses the order, so up runs from 0 to 63.
        up.insert(up.begin(), level);
    }

    std::uint64_t start = m.now_us;
    fade_out();
    // 192 is 64 entries times three components.
    EXPECT_EQ(levels, down); // the first step rewrites the captured colours
    // 64 waits of 4 ms, and the 192 reads of the capture at one step each.
    EXPECT_EQ(m.now_us - start, 64 * 4000 + 192 * port_read_step_us);

    levels.clear();
    start = m.now_us;
    fade_in();
    EXPECT_EQ(levels, up); // black first, even though nothing was dark before
    // No port reads are added here, because a fade in works from SavedPalette without capturing
    // again.
    EXPECT_EQ(m.now_us - start, 64 * 4000u);

    levels.clear();
    fade_in(); // on a visible screen: black for one step, then up again
    EXPECT_EQ(levels, up);
}

TEST_F(Palette, FadesAreTraced) {
    const std::uint64_t start = m.now_us;
    fade_out();
    fade_in();
    const std::vector<std::string> expected = {"fade out start", "fade out end", "fade in start",
                                               "fade in end"};
    const auto& lines = m.trace.lines();
    // Must stop the test when lines are too few, as lines.end() - 4 would otherwise point before
    // the start.
    ASSERT_GE(lines.size(), expected.size());
    const std::vector<std::string> last(lines.end() - 4, lines.end());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(last[i].ends_with(" " + expected[i])) << last[i];
    }
    // Machine milliseconds first: the start before the capture, the end after
    // both fades' 128 waits.
    EXPECT_EQ(last[0].substr(0, last[0].find(' ')), std::to_string(start / 1000));
    // The microseconds are summed before the division, so the fraction of a millisecond in start
    // carries over correctly.
    EXPECT_EQ(last[3].substr(0, last[3].find(' ')),
              std::to_string((start + 128 * 4000 + 192 * port_read_step_us) / 1000));
}

} // namespace
} // namespace vorlane
