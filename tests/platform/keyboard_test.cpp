/*
 * Drives the emulated keyboard by direct calls, INT 16h and key events, and checks the outcome in
 * three places: returned words, port 60h and the BIOS data area. The fixture gives each test its
 * own machine with a host that counts bells and refuses to wait for a key. The buffer and its head
 * and tail pointers live in emulated memory, which the keyboard and the tests both read and write,
 * so a test can play the part of a program that moves the pointers itself. The last test hands
 * events between real threads through the queue alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/memory.h"

namespace vorlane {
namespace {

using Kind = KeyEvent::Kind;

// Counts bells; time passes by the request; a key wait switches off.
class BellHost : public Host {
  public:
    // No one types during a test, so a wait for a key could not end; the exception carries control
    // out of the emulated call. Other waits just move the machine's clock, without real sleeping.
    void wait(Machine& m, WaitRequest request) override {
        if (request.kind == WaitKind::for_key) {
            throw PowerOff{124};
        }
        m.now_us += request.us;
    }
    void bell(Machine&, BellSource) override { ++bells; }
    int bells = 0;
};

class KeyboardTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so m has to stay declared before scope, which is
    // constructed from it.
    KeyboardTest() : scope(m) { m.host = &host; }

    std::uint16_t head() const { return m.memory.read16(bda::segment, bda::keyboard_head); }
    std::uint16_t tail() const { return m.memory.read16(bda::segment, bda::keyboard_tail); }

    // Everything waiting, in order, without the keyboard's help: the words
    // from head to tail as a program walking the BIOS buffer sees them.
    std::vector<std::uint16_t> buffer_words() const {
        // Equal pointers give an empty list. The walk stops only on meeting tail exactly, so tail
        // must be a word position in the buffer: from head 0x001E, a tail of 0x0022 yields the
        // words at 0x001E and 0x0020.
        std::vector<std::uint16_t> words;
        for (std::uint16_t at = head(); at != tail();) {
            words.push_back(m.memory.read16(bda::segment, at));
            at = static_cast<std::uint16_t>(at + 2);
            // The end is one past the last word, so it is replaced by the start before it is
            // compared with tail.
            if (at == bda::keyboard_buffer_end) {
                at = bda::keyboard_buffer;
            }
        }
        return words;
    }

    Machine m{MachineProfile{}};
    MachineScope scope;
    BellHost host;
};

TEST_F(KeyboardTest, PowersOnEmptyWithBothPointersAtTheBufferStart) {
    // Moves tail off the start first; otherwise the pointer checks would pass even if reset did
    // nothing.
    m.keyboard.store(0x1E, 'a');
    m.keyboard.reset();
    EXPECT_EQ(head(), 0x001E);
    EXPECT_EQ(tail(), 0x001E);
    EXPECT_FALSE(m.keyboard.key_waiting());
    EXPECT_EQ(m.keyboard.shift_flags(), 0);
}

TEST_F(KeyboardTest, KeysSitInTheBiosBufferAsScanAndCharacterWords) {
    ASSERT_TRUE(m.keyboard.store(0x48, 0x00));
    ASSERT_TRUE(m.keyboard.store(0x1C, 0x0D));
    EXPECT_EQ(m.memory.read16(bda::segment, 0x001E), 0x4800);
    EXPECT_EQ(m.memory.read16(bda::segment, 0x0020), 0x1C0D);
    EXPECT_EQ(head(), 0x001E);
    // Two keys of two bytes each move tail from 0x001E to 0x0022; taking a key then moves head
    // alone.
    EXPECT_EQ(tail(), 0x0022);
    EXPECT_EQ(m.keyboard.take_key(), 0x4800);
    EXPECT_EQ(head(), 0x0020);
    EXPECT_EQ(m.keyboard.take_key(), 0x1C0D);
    EXPECT_FALSE(m.keyboard.key_waiting());
    EXPECT_EQ(m.keyboard.take_key(), 0); // nothing waits
}

TEST_F(KeyboardTest, FifteenKeysFitAndTheSixteenthIsDroppedWithTheBell) {
    // Equal pointers mean empty, so one of the sixteen words has to stay free and fifteen keys
    // fill the buffer. The last pass, i = 14, stores scan 0x1E with 'o' (0x6F), the word 0x1E6F
    // expected at the back.
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(m.keyboard.store(static_cast<std::uint8_t>(0x10 + i),
                                     static_cast<std::uint8_t>('a' + i)));
    }
    EXPECT_EQ(host.bells, 0);
    EXPECT_FALSE(m.keyboard.store(0x2C, 'z'));
    EXPECT_EQ(host.bells, 1);
    // A pressed key meets the same full buffer.
    m.keyboard.apply({Kind::press, 0x2D, 'x'});
    EXPECT_EQ(host.bells, 2);
    // The dropped keys must leave no trace: still fifteen words, with the oldest and newest
    // unchanged.
    const std::vector<std::uint16_t> words = buffer_words();
    ASSERT_EQ(words.size(), 15u);
    EXPECT_EQ(words.front(), 0x1061);
    EXPECT_EQ(words.back(), 0x1E6F);
    // Taking one makes room for one.
    EXPECT_EQ(m.keyboard.take_key(), 0x1061);
    // Tail stands at 0x003C, the last word, so this key goes there and tail wraps to 0x001E, while
    // head is already at 0x0020.
    EXPECT_TRUE(m.keyboard.store(0x2C, 'z'));
    EXPECT_EQ(buffer_words().back(), 0x2C7A);
}

TEST_F(KeyboardTest, PointersWrapAroundTheSixteenWords) {
    // Forty rounds of two keys pass 80 words through the buffer, five times round. Two keys wait
    // at once so that their order is tested as well, and the second character, at most 139, still
    // fits in a byte.
    for (int i = 0; i < 40; ++i) {
        const auto character = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(m.keyboard.store(0x39, character));
        ASSERT_TRUE(m.keyboard.store(0x39, static_cast<std::uint8_t>(character + 100)));
        EXPECT_EQ(m.keyboard.take_key(), 0x3900 | character);
        EXPECT_EQ(m.keyboard.take_key(), 0x3900 | (character + 100));
        ASSERT_GE(tail(), bda::keyboard_buffer);
        ASSERT_LT(tail(), bda::keyboard_buffer_end);
    }
}

TEST_F(KeyboardTest, CopyingHeadIntoTailEmptiesTheBuffer) {
    // Storing and taking one key puts head at 0x0020, so the flush is tested away from the buffer
    // start.
    m.keyboard.store(0x1E, 'a');
    m.keyboard.take_key();
    m.keyboard.store(0x30, 'b');
    m.keyboard.store(0x48, 0);
    // What a program does to flush the BIOS buffer.
    m.memory.write16(bda::segment, bda::keyboard_tail, head());
    EXPECT_FALSE(m.keyboard.key_waiting());
    Registers r;
    r.set_ah(0x01);
    m.keyboard.bios(r);
    // Function 01h reports an empty buffer through the zero flag.
    EXPECT_TRUE(r.zero);
    // The buffer goes on from where the pointers stand.
    m.keyboard.store(0x2E, 'c');
    EXPECT_EQ(m.keyboard.take_key(), 0x2E63);
}

TEST_F(KeyboardTest, PointersOutsideTheBufferCountAsEmpty) {
    // Head lies past the buffer and tail is within its range but on an odd address. They differ,
    // so comparing the two alone would report a waiting key.
    m.memory.write16(bda::segment, bda::keyboard_head, 0x0100);
    m.memory.write16(bda::segment, bda::keyboard_tail, 0x001F);
    EXPECT_FALSE(m.keyboard.key_waiting());
    EXPECT_TRUE(m.keyboard.store(0x1E, 'a'));
    EXPECT_EQ(m.keyboard.take_key(), 0x1E61);
    EXPECT_EQ(m.memory.read8(bda::segment, 0x0100), 0); // nothing written outside
}

TEST_F(KeyboardTest, Int16ReadsTestsAndReportsShiftFlags) {
    m.keyboard.store(0x4B, 0x00);
    Registers test;
    test.set_ah(0x01);
    // Function 01h copies the word to AX and leaves it in the buffer, which is why function 00h
    // below still finds it.
    m.keyboard.bios(test);
    EXPECT_FALSE(test.zero);
    EXPECT_EQ(test.ax, 0x4B00);
    EXPECT_EQ(m.now_us, key_poll_step_us); // the test is a poll: time passes

    Registers read;
    read.set_ah(0x00);
    m.keyboard.bios(read);
    EXPECT_EQ(read.ax, 0x4B00);
    EXPECT_FALSE(m.keyboard.key_waiting());

    m.keyboard.apply({Kind::make, 0x1D, 0, 0x04, 0});
    Registers flags;
    // AH = 02h asks for the shift flags; AL starts as 0xFF so that a call which left it alone
    // would fail.
    flags.ax = 0x02FF;
    m.keyboard.bios(flags);
    EXPECT_EQ(flags.al(), 0x04);
}

TEST_F(KeyboardTest, Int16ReadWaitsForAKey) {
    Registers r;
    r.set_ah(0x00);
    EXPECT_THROW(m.keyboard.bios(r), PowerOff); // the host ends a wait that nothing can end
    // With BellHost gone, the queued key has to reach the buffer before the read, or the read
    // would have nothing to return.
    m.host = nullptr;
    m.key_queue.push({Kind::press, 0x1F, 's'});
    m.console.keypressed(); // a wait point: the key arrives
    m.keyboard.bios(r);
    EXPECT_EQ(r.ax, 0x1F73);
}

struct PortCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::uint8_t port_60h;
    std::uint8_t shift_flags;
    std::vector<std::uint16_t> buffer;
};

// KeyboardTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KeyboardPort : public KeyboardTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(KeyboardPort, EventsSetPort60hShiftFlagsAndBuffer) {
    const PortCase& c = GetParam();
    for (const KeyEvent& e : c.events) {
        m.keyboard.apply(e);
    }
    EXPECT_EQ(m.bus.in(0x60), c.port_60h);
    EXPECT_EQ(m.keyboard.shift_flags(), c.shift_flags);
    // Programs may read the flags byte straight from memory, so it has to agree with the
    // keyboard's own answer.
    EXPECT_EQ(m.memory.read8(bda::segment, bda::shift_flags), c.shift_flags);
    EXPECT_EQ(buffer_words(), c.buffer);
}

// After the kind come scan code, character, flags to set and flags to clear. Holding Ctrl and Alt
// gives 0x04 | 0x08 = 0x0C, and releasing Ctrl leaves 0x08.
const KeyEvent ctrl_down{Kind::make, 0x1D, 0, 0x04, 0};
const KeyEvent ctrl_up{Kind::brk, 0x1D, 0, 0, 0x04};
const KeyEvent alt_down{Kind::make, 0x38, 0, 0x08, 0};
const KeyEvent shift_down{Kind::make, 0x2A, 0, 0x02, 0};
const KeyEvent esc_down{Kind::make, 0x01, 0x1B, 0, 0};
const KeyEvent esc_up{Kind::brk, 0x01, 0, 0, 0};

// A break code is the make code plus 0x80, so F11 leaves 0x57 + 0x80 = 0xD7 at the port while its
// buffer word uses 0x85. An event without a buffer scan stores its make code instead. Ctrl+Break
// discards both waiting keys for one zero word and leaves the port at 0xB0, from the key before
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardPort,
    ::testing::Values(
        PortCase{"press_leaves_the_break_code", {{Kind::press, 0x1E, 'a'}}, 0x9E, 0, {0x1E61}},
        PortCase{"press_stores_its_buffer_scan",
                 {{Kind::press, 0x57, 0, 0, 0, 0x85}},
                 0xD7,
                 0,
                 {0x8500}},
        PortCase{"ctrl_held", {ctrl_down}, 0x1D, 0x04, {}},
        PortCase{"ctrl_released", {ctrl_down, ctrl_up}, 0x9D, 0x00, {}},
        PortCase{"two_held_one_released", {ctrl_down, alt_down, ctrl_up}, 0x9D, 0x08, {}},
        PortCase{"shift_held_while_typing",
                 {shift_down, {Kind::press, 0x1E, 'A'}},
                 0x9E,
                 0x02,
                 {0x1E41}},
        PortCase{"esc_held_reads_1_and_stores_once", {esc_down}, 0x01, 0, {0x011B}},
        PortCase{"esc_released_reads_81h", {esc_down, esc_up}, 0x81, 0, {0x011B}},
        PortCase{"ctrl_break_leaves_one_zero_word",
                 {{Kind::press, 0x1E, 'a'}, {Kind::press, 0x30, 'b'}, {Kind::ctrl_break}},
                 0xB0,
                 0,
                 {0x0000}}),
    [](const auto& test) { return std::string(test.param.name); });

// Front-end threads push while the machine thread drains: every event
// arrives once, and each thread's events in the order it pushed them.
TEST(KeyQueue, HandsEventsOverBetweenThreads) {
    KeyQueue queue;
    constexpr int per_thread = 5000;
    auto producer = [&queue](std::uint8_t thread_id) {
        for (int i = 0; i < per_thread; ++i) {
            // The scan field carries the producer's number and the character its running count
            // modulo 256.
            queue.push({Kind::press, thread_id, static_cast<std::uint8_t>(i % 256)});
        }
    };
    std::thread first(producer, std::uint8_t{1});
    std::thread second(producer, std::uint8_t{2});
    // Indexed by producer number, 1 or 2; slot 0 stays unused.
    std::array<int, 3> received{};
    int total = 0;
    while (total < 2 * per_thread) {
        KeyEvent e;
        if (!queue.pop(e)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_TRUE(e.scan == 1 || e.scan == 2);
        // A lost, repeated or reordered event breaks the count: after 300 events from one
        // producer, the next must carry 300 % 256 = 44.
        ASSERT_EQ(e.character, received[e.scan] % 256);
        ++received[e.scan];
        ++total;
    }
    first.join();
    second.join();
    EXPECT_EQ(received[1], per_thread);
    EXPECT_EQ(received[2], per_thread);
    EXPECT_TRUE(queue.empty());
}

} // namespace
} // namespace vorlane
