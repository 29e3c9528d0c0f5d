// What the terminal sends: its keys, decoded by the terminal key library
// (libtermkey), and its answers to the questions asked when the magazine
// starts (which keyboard protocol, whether it can hold a frame for
// synchronized output). libtermkey reads the legacy encodings and the CSI u
// form of keys; the kitty keyboard protocol adds to that form a key's event
// (press, repeat, release) and the text it types, which the library does not
// read: those fields are taken off here before the key goes to the library,
// and put back on the key it decodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TermKey;

namespace vorlane {

// One key as the terminal reported it.
struct TerminalKey {
    enum class Kind { character, function, named } kind = Kind::character;
    long code = 0; // character: the code point; function: F-key number; named: TermKeySym
    bool shift = false;
    bool alt = false; // Alt, or the Esc prefix of Meta
    bool ctrl = false;
    bool other_modifier = false; // Super, Hyper or Meta of the kitty protocol
    bool num_lock = false;       // kitty protocol: Num Lock was on
    enum class Event { press, repeat, release } event = Event::press;
    std::u32string text; // kitty protocol: what the key types, when it said
    friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// The answers to the start-up questions.
struct TerminalReplies {
    bool kitty_keyboard = false; // it answered the keyboard-flags question
    bool synchronized = false;   // mode 2026 is known to it
    // Mode 1036 is known to it and stays reset: Alt still sets a
    // character's eighth bit.
    bool eight_bit_meta = false;
    bool device_attributes = false; // it answered the last question: all answers are in
};

class TerminalInput {
  public:
    // `term`: the terminal's type, for its key definitions (terminfo).
    explicit TerminalInput(const char* term);
    ~TerminalInput();
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // Bytes as read from the terminal; returns the keys they complete.
    std::vector<TerminalKey> push(std::string_view bytes);
    // A key whose bytes could begin a longer sequence (a lone Esc) is
    // given once the terminal has sent nothing more for this long.
    std::optional<int> pending_ms() const;
    // The keys held back so far, as they stand.
    std::vector<TerminalKey> flush();

    const TerminalReplies& replies() const { return replies_; }

    // The questions, answered in the order asked; every terminal answers
    // the last (its device attributes).
    static constexpr std::string_view questions = "\x1b[?u\x1b[?2026$p\x1b[?1036$p\x1b[c";

  private:
    void library_keys(std::vector<TerminalKey>& out, bool force);
    TerminalKey eight_bit_meta(TerminalKey key) const;
    void csi(std::vector<TerminalKey>& out, std::string_view sequence);

    TermKey* library_;
    std::string held_; // the start of an escape sequence not yet complete
    bool library_waits_ = false;
    TerminalReplies replies_;
};

} // namespace vorlane
