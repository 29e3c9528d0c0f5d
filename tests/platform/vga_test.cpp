// The VGA's ports as a program drives them: DAC, sequencer, CRTC, attribute
// controller, and the status register's timing in machine time.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace vorlane {
namespace {

using vga_timing::time_of_scan_line;

// Bit 3 of the status is the vertical retrace. The time is a parameter, so a test can ask about
// any moment without moving the machine's clock, which a read of port 3DAh would do.
bool retrace_bit(const Vga& vga, std::uint64_t us) {
    return (vga.input_status(us) & 0x08) != 0;
}

// Elements of a braced list are evaluated left to right, so the three reads surely come as red,
// green, blue; plain function arguments would give no such order. Writing the index also moves the
// DAC to its read state.
std::array<std::uint8_t, 3> read_dac(Machine& m, std::uint8_t index) {
    m.out(0x3C7, index);
    return {m.in(0x3C9), m.in(0x3C9), m.in(0x3C9)};
}

TEST(VgaDac, WritesAndReadsAutoIncrementAcrossEntriesAndWrapAt255) {
    Machine m(MachineProfile{});
    // Nine bytes make three entries, and the index goes from 254 through 255 and 0 to 1.
    m.out(0x3C8, 254);
    // Three entries: 254, 255 and, after the wrap, 0. Bits 6-7 are dropped.
    const std::vector<std::uint8_t> written{0x01, 0x02, 0x03, 0x3F, 0x40, 0xFF, 0x15, 0x2A, 0x80};
    for (std::uint8_t v : written) {
        m.out(0x3C9, v);
    }
    EXPECT_EQ(m.in(0x3C8), 1) << "write index after three entries from 254";
    m.out(0x3C7, 254);
    std::vector<std::uint8_t> read;
    for (int i = 0; i < 9; ++i) {
        read.push_back(m.in(0x3C9));
    }
    // Only six bits of a component are kept: 40h comes back as 00h, FFh as 3Fh and 80h as 00h.
    EXPECT_EQ(read,
              (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x3F, 0x00, 0x3F, 0x15, 0x2A, 0x00}));
    EXPECT_EQ(read_dac(m, 1), (std::array<std::uint8_t, 3>{0x00, 0x00, 0x2A}))
        << "entry 1 keeps its colour";
}

TEST(VgaDac, AnEntryChangesOnlyWithItsThirdComponent) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> writes;
        std::uint8_t entry;
        std::array<std::uint8_t, 3> expected;
    };
    // Components wait in the DAC until the third arrives. After 11h and 22h, entry 10 still has
    // its starting colour 00h 2Ah 15h; 33h then stores all three at once. In the last two cases
    // the 3Fh meant for entry 20 is thrown away by the new index, so entry 21 gets 01h 02h 03h and
    // not 3Fh 01h 02h.
    const std::vector<Case> cases{
        {"two components leave the entry",
         [](Machine& m) {
             m.out(0x3C8, 10);
             m.out(0x3C9, 0x11);
             m.out(0x3C9, 0x22);
         },
         10,
         {0x00, 0x2A, 0x15}},
        {"the third component stores all three",
         [](Machine& m) {
             m.out(0x3C8, 10);
             m.out(0x3C9, 0x11);
             m.out(0x3C9, 0x22);
             m.out(0x3C9, 0x33);
         },
         10,
         {0x11, 0x22, 0x33}},
        {"a new write index restarts at red",
         [](Machine& m) {
             m.out(0x3C8, 20);
             m.out(0x3C9, 0x3F);
             m.out(0x3C8, 21);
             m.out(0x3C9, 0x01);
             m.out(0x3C9, 0x02);
             m.out(0x3C9, 0x03);
         },
         21,
         {0x01, 0x02, 0x03}},
        {"the abandoned entry is untouched",
         [](Machine& m) {
             m.out(0x3C8, 20);
             m.out(0x3C9, 0x3F);
             m.out(0x3C8, 21);
             m.out(0x3C9, 0x01);
             m.out(0x3C9, 0x02);
             m.out(0x3C9, 0x03);
         },
         20,
         {0x2A, 0x15, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each case, because the expected values include colours the DAC holds
        // from the start.
        Machine m(MachineProfile{});
        c.writes(m);
        EXPECT_EQ(read_dac(m, c.entry), c.expected);
    }
}

TEST(VgaDac, StatePelMaskAndReadIndexRestart) {
    Machine m(MachineProfile{});
    m.out(0x3C7, 7);
    // Reading 3C7h gives the DAC's state and not the index written there: 3 while set for reading,
    // 0 while set for writing.
    EXPECT_EQ(m.in(0x3C7), 0x03) << "after a read index";
    m.out(0x3C8, 7);
    EXPECT_EQ(m.in(0x3C7), 0x00) << "after a write index";
    m.out(0x3C6, 0x0F);
    EXPECT_EQ(m.in(0x3C6), 0x0F);
    // A read index written mid-entry starts again at red.
    m.out(0x3C7, 4);
    // This read takes only the red of entry 4. If the next index did not restart the count, entry
    // 6 would come back beginning with its green.
    m.in(0x3C9);
    EXPECT_EQ(read_dac(m, 6), (std::array<std::uint8_t, 3>{0x2A, 0x2A, 0x00}));
}

TEST(VgaRegisters, IndexDataPairsReadBackAndSetTheirFields) {
    struct Case {
        const char* name;
        std::uint16_t index_port;
        std::uint8_t index;
        std::uint8_t value;
        // Differs from the value written where bits are not stored or the register is protected.
        std::uint8_t read_back;
        std::function<bool(const Vga&)> field;
    };
    const std::vector<Case> cases{
        {"seq 00h sync reset", 0x3C4, 0x00, 0x01, 0x01,
         [](const Vga& v) {
             return v.sequencer.async_reset_clear && !v.sequencer.sync_reset_clear;
         }},
        {"seq 01h 8-dot and screen off", 0x3C4, 0x01, 0x21, 0x21,
         [](const Vga& v) { return v.sequencer.eight_dot && v.sequencer.screen_off; }},
        {"seq 01h dot clock half", 0x3C4, 0x01, 0x08, 0x08,
         [](const Vga& v) { return !v.sequencer.eight_dot && v.sequencer.dot_clock_half; }},
        {"seq 02h keeps 4 planes", 0x3C4, 0x02, 0xFF, 0x0F,
         [](const Vga& v) { return v.sequencer.map_mask == 0x0F; }},
        {"seq 04h memory mode", 0x3C4, 0x04, 0x0F, 0x0E,
         [](const Vga& v) { return v.sequencer.memory_mode == 0x0E; }},
        {"crtc 08h preset row scan and byte panning", 0x3D4, 0x08, 0x6B, 0x6B,
         [](const Vga& v) { return v.crtc.preset_row_scan == 0x0B && v.crtc.byte_panning == 3; }},
        {"crtc 09h max scan line", 0x3D4, 0x09, 0x47, 0x47,
         [](const Vga& v) {
             return v.crtc.max_scan_line == 7 && v.crtc.line_compare_bit9 &&
                    !v.crtc.vertical_blank_bit9 && !v.crtc.scan_doubling;
         }},
        {"crtc 0Ah cursor off", 0x3D4, 0x0A, 0x2C, 0x2C,
         [](const Vga& v) { return v.crtc.cursor_off && v.crtc.cursor_start_line == 0x0C; }},
        {"crtc 0Bh cursor end and skew", 0x3D4, 0x0B, 0x4E, 0x4E,
         [](const Vga& v) { return v.crtc.cursor_end_line == 0x0E && v.crtc.cursor_skew == 2; }},
        {"crtc 0Ch start high", 0x3D4, 0x0C, 0x12, 0x12,
         [](const Vga& v) { return v.crtc.start_address == 0x1200; }},
        {"crtc 0Fh cursor low", 0x3D4, 0x0F, 0x9A, 0x9A,
         [](const Vga& v) { return v.crtc.cursor_location == 0x009A; }},
        {"crtc 11h write protection off", 0x3D4, 0x11, 0x0E, 0x0E,
         [](const Vga& v) { return !v.crtc.write_protect && v.crtc.vertical_retrace_end == 0x0E; }},
        {"crtc 13h offset", 0x3D4, 0x13, 0x50, 0x50,
         [](const Vga& v) { return v.crtc.offset == 0x50 && v.crtc.row_stride() == 160; }},
        {"crtc 01h is write-protected in mode 03h", 0x3D4, 0x01, 0x00, 0x4F,
         [](const Vga& v) { return v.crtc.horizontal_vertical_timing[0x01] == 0x4F; }},
        {"crtc 07h keeps all but bit 4 under protection", 0x3D4, 0x07, 0x00, 0x0F,
         [](const Vga& v) { return v.crtc.horizontal_vertical_timing[0x07] == 0x0F; }},
        {"crtc 18h line compare", 0x3D4, 0x18, 0x7F, 0x7F,
         [](const Vga& v) { return v.crtc.underline_blank_mode_compare[4] == 0x7F; }},
    };
    for (const Case& c : cases) {
        for (bool sixteen_bit : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sixteen_bit ? ", 16-bit write" : ", byte writes"));
            Machine m(MachineProfile{});
            const auto data_port = static_cast<std::uint16_t>(c.index_port + 1);
            if (sixteen_bit) {
                // A 16-bit write sends its low byte to the index port and its high byte to the
                // data port after it: index 02h with value FFh goes out as FF02h.
                m.outw(c.index_port, static_cast<std::uint16_t>(c.value << 8 | c.index));
            } else {
                m.out(c.index_port, c.index);
                m.out(data_port, c.value);
            }
            EXPECT_EQ(m.in(c.index_port), c.index);
            // The index is still selected from the write, so the data port reads the same
            // register.
            EXPECT_EQ(m.in(data_port), c.read_back);
            EXPECT_TRUE(c.field(m.vga));
        }
    }
}

// The register is written at one port and read at another. Going from 67h to 63h clears bit 2,
// part of the clock select, as a change from 9-dot to 8-dot cells needs.
TEST(VgaRegisters, MiscOutputWritesAt3C2AndReadsAt3CC) {
    Machine m(MachineProfile{});
    EXPECT_EQ(m.in(0x3CC), 0x67);
    m.out(0x3C2, 0x63);
    EXPECT_EQ(m.in(0x3CC), 0x63);
}

TEST(VgaRegisters, CellWidthChangesAreTraced) {
    Machine m(MachineProfile{});
    const std::size_t before = m.trace.lines().size();
    // Only a change of bit 0 adds a line. 01h sets it, 03h leaves it set, 00h clears it, and 20h
    // turns the screen off with the bit still clear, so four writes trace two lines.
    for (int value : {0x01, 0x03, 0x00, 0x20}) {
        m.outw(0x3C4, static_cast<std::uint16_t>(value << 8 | 0x01));
    }
    const std::vector<std::string> added(m.trace.lines().begin() + static_cast<long>(before),
                                         m.trace.lines().end());
    EXPECT_EQ(added, (std::vector<std::string>{"0 cell width 8", "0 cell width 9"}));
}

TEST(VgaAttribute, FlipFlopAlternatesIndexAndDataAndAStatusReadResetsIt) {
    Machine m(MachineProfile{});
    // One port takes both index and data, so the state of the flip-flop must be known first: this
    // read makes the next write an index.
    m.in(0x3DA);
    m.out(0x3C0, 0x30); // index 10h, palette kept on the screen
    m.out(0x3C0, 0x04); // mode control: line graphics, no blink
    EXPECT_EQ(m.in(0x3C1), 0x04);
    EXPECT_FALSE(m.vga.attribute.blink);
    EXPECT_TRUE(m.vga.attribute.line_graphics);

    m.out(0x3C0, 0x21); // index 1 ...
    m.in(0x3DA);        // ... then a status read: the next write is an index again
    // Taken as index 2, with 3Fh as its data. Had the status read not reset the flip-flop, 22h
    // would have gone into palette entry 1, which must still hold 01h.
    m.out(0x3C0, 0x22);
    m.out(0x3C0, 0x3F);
    EXPECT_EQ(m.vga.attribute.palette[2], 0x3F);
    EXPECT_EQ(m.vga.attribute.palette[1], 0x01);
    EXPECT_EQ(m.in(0x3C0), 0x22) << "index with the palette address source bit";

    m.out(0x3C0, 0x02); // an index without bit 5 hands the palette to the CPU
    EXPECT_FALSE(m.vga.attribute.palette_address_source);
}

TEST(VgaStatus, RetraceIsSetFor2LinesOncePerFrameInMachineTime) {
    Machine m(MachineProfile{});
    std::vector<std::uint64_t> rises;
    std::vector<std::uint64_t> lengths;
    std::uint64_t display_enabled = 0;
    std::uint64_t samples = 0;
    bool previous = false;
    std::uint64_t rise = 0;
    // Each port read is one microsecond of machine time.
    while (m.now_us < 4 * 14269) {
        const std::uint64_t at = m.now_us;
        const std::uint8_t status = m.in(0x3DA);
        const bool retrace = (status & 0x08) != 0;
        if (retrace) {
            EXPECT_TRUE(status & 0x01) << "display disabled during the retrace, at " << at;
        }
        ++samples;
        // Bit 0 clear means the picture is being drawn. The share expected at the end is 400/449 x
        // 0.8, about 0.713.
        display_enabled += (status & 0x01) == 0 ? 1 : 0;
        if (retrace && !previous) {
            rises.push_back(at);
            rise = at;
        }
        // The length is known only when the bit falls, so a retrace still running at the end of
        // the loop would not be counted.
        if (!retrace && previous) {
            lengths.push_back(at - rise);
        }
        previous = retrace;
    }
    ASSERT_EQ(rises.size(), 4u);
    EXPECT_NEAR(static_cast<double>(rises[0]), 412 * 31.777, 1.0);
    for (std::size_t i = 1; i < rises.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(rises[i] - rises[i - 1]), 14268.2, 1.0);
    }
    for (std::uint64_t length : lengths) {
        EXPECT_NEAR(static_cast<double>(length), 63.6, 1.0);
    }
    // 400 of 449 lines, 640 of 800 dot clocks of each.
    EXPECT_NEAR(static_cast<double>(display_enabled) / static_cast<double>(samples),
                400.0 / 449.0 * 0.8, 0.01);
}

TEST(VgaStatus, TimeUntilRetraceChangeLandsOnTheChange) {
    const Machine m(MachineProfile{});
    const std::uint64_t frame = vga_timing::lines_per_frame;
    const std::vector<std::uint64_t> times{
        0,
        time_of_scan_line(412) - 1,
        time_of_scan_line(412),
        time_of_scan_line(413),
        time_of_scan_line(414),
        time_of_scan_line(frame * 1000 + 448),
        time_of_scan_line(frame * 6'055'430ull + 413) + 5, // a day of machine time
    };
    for (std::uint64_t t : times) {
        SCOPED_TRACE(t);
        const std::uint64_t d = m.vga.us_until_retrace_change(t);
        // An answer of 0 would leave a caller that skips ahead by it standing still, and for time
        // 0 the subtraction below would wrap round.
        ASSERT_GE(d, 1u);
        EXPECT_EQ(retrace_bit(m.vga, t + d - 1), retrace_bit(m.vga, t));
        EXPECT_NE(retrace_bit(m.vga, t + d), retrace_bit(m.vga, t));
    }
}

// The start address is taken at the start of the retrace, the preset row
// scan at the top of the next frame: a scroll step that writes the first
// before the retrace and the second during it is never shown half done.
TEST(VgaDisplayStart, SmoothScrollStepsAreShownWhole) {
    Machine m(MachineProfile{});
    // Begins with the pair shown before the first step, which is a whole state too.
    std::set<std::pair<std::uint16_t, std::uint8_t>> steps{{0, 0}};
    std::set<std::pair<std::uint16_t, std::uint8_t>> shown;
    std::uint64_t next_sample = 0;
    // Takes a snapshot at most once every 37 microseconds of machine time, so calling it from each
    // turn of a polling loop stays cheap.
    const auto sample = [&] {
        if (m.now_us >= next_sample) {
            const VideoState s = m.vga.snapshot();
            shown.insert({s.crtc.start_address, s.crtc.preset_row_scan});
            next_sample = m.now_us + 37;
        }
    };
    // Polling is what moves time on here, because each status read costs a microsecond.
    const auto wait_retrace = [&](bool set) {
        while (((m.in(0x3DA) & 0x08) != 0) != set) {
            sample();
        }
    };
    for (std::uint16_t y = 4; y <= 40; y += 4) {
        // Row y / 16 at 80 cells a row, with the remainder as the scan line inside it: y = 20
        // gives start 80 and preset 4.
        const auto start = static_cast<std::uint16_t>(y / 16 * 80);
        const auto preset = static_cast<std::uint8_t>(y % 16);
        steps.insert({start, preset});
        // High byte, then low byte. Both halves must be written before the retrace begins, or the
        // start taken there would mix old and new.
        m.outw(0x3D4, static_cast<std::uint16_t>((start >> 8) << 8 | 0x0C));
        m.outw(0x3D4, static_cast<std::uint16_t>((start & 0xFF) << 8 | 0x0D));
        sample();
        wait_retrace(true);
        // The new start has been taken by now, and the preset is taken only at the top of the next
        // frame, so both appear together.
        m.outw(0x3D4, static_cast<std::uint16_t>(preset << 8 | 0x08));
        wait_retrace(false);
        sample();
    }
    // Ten steps and the first state make 11 possible pairs. Seeing at least 8 shows that the
    // sampling followed the scroll and the check below is not empty.
    EXPECT_GE(shown.size(), 8u);
    for (const auto& pair : shown) {
        EXPECT_TRUE(steps.contains(pair))
            << "start " << pair.first << " preset " << int(pair.second);
    }
}

TEST(VgaDisplayStart, AStartWrittenAnytimeShowsFromTheNextFrameAndAModeSetAtOnce) {
    Machine m(MachineProfile{});
    m.now_us = time_of_scan_line(100); // mid-picture of frame 0
    // Register 0Dh, the low byte of the start address, becomes 50h.
    m.outw(0x3D4, 0x500D);
    EXPECT_EQ(m.vga.snapshot().crtc.start_address, 0) << "frame 0 keeps its start";
    m.now_us = time_of_scan_line(448);
    EXPECT_EQ(m.vga.snapshot().crtc.start_address, 0) << "taken at the retrace, not yet shown";
    m.now_us = time_of_scan_line(449);
    EXPECT_EQ(m.vga.snapshot().crtc.start_address, 0x50) << "frame 1 shows it";
    EXPECT_EQ(m.vga.crtc.start_address, 0x50);

    Registers r;
    r.ax = 0x0003;
    m.intr(0x10, r);
    // No time has passed since frame 1 showed 50h, so the mode set must replace the shown start
    // itself and not only the register.
    EXPECT_EQ(m.vga.snapshot().crtc.start_address, 0);
}

} // namespace
} // namespace vorlane
