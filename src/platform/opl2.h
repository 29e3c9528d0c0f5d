// The AdLib card's FM chip, a Yamaha YM3812 (OPL2), as sound: register
// writes in, 16-bit mono samples out, and the 50 Hz tick a music player
// keeps time with. The chip's samples are made at its own rate (49716 Hz)
// and brought to the device's by a band-limited resampler, so that nothing
// above the device's Nyquist frequency folds back into the sound. Two
// emulations from AdPlug, both kept in OPL2 mode: by default the one from
// DOSBox's lineage (CWemuopl, "Woody's OPL"), close to the chip at well
// under 1% of one core while it sounds; or the cycle-exact Nuked core
// (OplCore::exact), two to three times its cost. While the chip is silent
// with no key down, no emulation runs at all.
//
// Threads: a front end's audio side calls generate(); the machine thread
// writes registers through the AdLib ports; a music player writes from its
// tick and from its operations. Everything here is guarded by the audio lock.
// Whoever holds it (a tick, a music operation) writes through an
// Opl2::Held, which knows that the lock is held and does not take it again.
// The chip knows nothing of machine or wall time: whoever calls generate()
// decides what time the samples stand for (the audio device's real time, or
// machine time when a headless run writes a sound file).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/opl_core.h"
#include "platform/resampler.h"

class Copl;

namespace vorlane {

class Opl2 {
  public:
    static constexpr int tick_hz = 50; // the music player's timer rate
    // The chip's own sample rate: its 14.31818 MHz clock / 4 / 72.
    static constexpr int chip_rate = 49716;

    // The chip while its audio lock is held: what a tick or a music
    // operation may do with it.
    class Held {
      public:
        void write(std::uint8_t reg, std::uint8_t value) const { chip_->write_locked(reg, value); }
        bool silent() const { return chip_->silent_locked(); }

      private:
        friend class Opl2;
        explicit Held(Opl2& chip) : chip_(&chip) {}
        Opl2* chip_;
    };

    // The audio lock, held while this lives: for a music operation that must
    // not run beside a tick (or a look at the chip that must see it whole).
    class AudioLock {
      public:
        const Held& chip() const { return held_; }

      private:
        friend class Opl2;
        explicit AudioLock(Opl2& chip) : lock_(chip.mutex_), held_(chip) {}
        std::unique_lock<std::mutex> lock_;
        Held held_;
    };

    // `sample_rate`: frames a second of the samples generate() makes (8000-192000).
    explicit Opl2(int sample_rate, OplCore core = OplCore::fast);
    ~Opl2();
    Opl2(const Opl2&) = delete;
    Opl2& operator=(const Opl2&) = delete;

    int sample_rate() const { return sample_rate_; }
    OplCore core() const { return core_; }

    // One write to a chip register (00h-FFh), as a program makes it through
    // the address port 388h and the data port 389h. Takes the audio lock.
    void write(std::uint8_t reg, std::uint8_t value);
    // Power-on state: every register 0, no sound. Takes the audio lock.
    void reset();
    // The value last written to a register.
    std::uint8_t register_value(std::uint8_t reg);

    // `tick` runs once every 1/50 s of generated sound, first before the
    // first sample, on the thread that calls generate(), with the audio lock
    // held (its writes go through the Held it is given). An empty function
    // removes it. Takes the audio lock.
    using Tick = std::function<void(const Held&)>;
    void set_tick(Tick tick);

    // Fills `frames` mono samples, running the tick at every 1/50 s of them
    // (every sample_rate / 50 frames, the fraction carried over). Takes the
    // audio lock for a short piece at a time, so a writer never waits long.
    void generate(std::int16_t* samples, std::size_t frames);

    // The chip makes no sound and will make none before its next write:
    // no key down and the last sound died away. Takes the audio lock.
    bool silent();
    // Register writes and resets so far: a change means the chip may sound
    // again. Any thread, without the lock.
    std::uint64_t writes() const { return writes_.load(); }

    // Takes the audio lock (not while this thread holds it already).
    AudioLock lock_audio() { return AudioLock(*this); }

  private:
    void write_locked(std::uint8_t reg, std::uint8_t value);
    void send_waveform(std::uint8_t reg);
    bool any_key_down() const;
    bool silent_locked() const;
    void render_piece(std::int16_t* samples, std::size_t frames);
    std::size_t frames_per_tick();

    int sample_rate_;
    OplCore core_;
    std::mutex mutex_;                          // the audio lock
    std::unique_ptr<Copl> chip_;                // guarded by mutex_
    Resampler resampler_;                       // chip rate to sample_rate_; guarded by mutex_
    std::vector<std::int16_t> chip_samples_;    // one piece at the chip's rate; guarded by mutex_
    bool resting_ = false;                      // silent, the resampler cleared; guarded by mutex_
    std::array<std::uint8_t, 256> registers_{}; // as written; guarded by mutex_
    Tick tick_;                                 // guarded by mutex_
    std::size_t frames_to_tick_ = 0;       // frames left before the next tick; guarded by mutex_
    int tick_remainder_ = 0;               // fifties of a frame carried to the next period
    std::size_t silent_frames_ = 0;        // zero samples in a row since the last write
    std::atomic<std::uint64_t> writes_{0}; // counted under the lock
};

} // namespace vorlane
