// What the window's audio device plays: the sound card's FM chip and, mixed
// over it, the console bell as the BIOS sounded it on the PC speaker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vorlane {

class Opl2;

// The bell: the BIOS's beep, a square wave of 1193182 / 1331 Hz (the timer
// divisor it used, about 896 Hz) for 31/64 of a second.
inline constexpr std::uint64_t bell_timer_hz = 1193182;
inline constexpr std::uint64_t bell_divisor = 1331;
inline constexpr std::uint64_t bell_sixty_fourths = 31;
inline constexpr std::int16_t bell_level = 4096;

class SoundOutput {
  public:
    explicit SoundOutput(Opl2& chip) : chip_(chip) {}

    // Any thread (the machine's, when the console writes character 7): the
    // bell sounds from the next samples on, from its start.
    void ring_bell() { bell_rung_.store(true); }

    // Audio thread: `frames` mono samples of the chip with the bell mixed in,
    // clipped to 16 bits.
    void fill(std::int16_t* samples, std::size_t frames);

    // Any thread: the bell was rung and has not started sounding.
    bool bell_waiting() const { return bell_rung_.load(); }
    // Audio thread: the bell is sounding.
    bool bell_sounding() const { return bell_sample_ < bell_length_; }

  private:
    void mix_bell(std::int16_t* samples, std::size_t frames);

    Opl2& chip_;
    std::atomic<bool> bell_rung_{false}; // set by ring_bell, taken by the audio thread
    std::uint64_t bell_sample_ = 0;      // audio thread: samples of the bell sounded
    std::uint64_t bell_length_ = 0;      // audio thread: samples it lasts; 0 when silent
};

} // namespace vorlane
