// What the sound card plays in a headless run, as a WAV file in machine
// time: the chip's samples up to the present machine time are made before
// every register write that reaches it, before every change of what the
// music player plays, and when the run ends, so that the music player's
// 50 Hz ticks fall in step with the magazine's own clock.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>

namespace vorlane {

class Machine;
class Opl2;

inline constexpr int wav_sample_rate = 44100;

// A WAV file of 16-bit mono PCM, written as the samples come; the sizes in
// its header are filled in when it is closed.
class WavFile {
  public:
    bool open(const std::string& path, int sample_rate);
    void append(std::span<const std::int16_t> samples);
    bool close(); // false when a write failed
    std::uint64_t frames() const { return frames_; }

  private:
    std::ofstream out_;
    std::uint64_t frames_ = 0;
    int sample_rate_ = 0;
};

// The sound card of `machine` recorded to a file. Owner: the machine thread,
// which also makes the samples (and so runs the chip's tick).
class HeadlessSound {
  public:
    explicit HeadlessSound(Machine& machine, int sample_rate = wav_sample_rate);
    ~HeadlessSound();
    HeadlessSound(const HeadlessSound&) = delete;
    HeadlessSound& operator=(const HeadlessSound&) = delete;

    // Opens the file and puts the chip on the machine's AdLib ports.
    bool open(const std::string& path);
    // The samples from the last one made up to the machine's present time.
    void catch_up();
    // Makes the samples up to the end of the run, takes the chip off the
    // machine again and closes the file; false when it could not be written.
    bool finish();

  private:
    void detach();

    Machine& machine_;
    std::unique_ptr<Opl2> chip_;
    WavFile file_;
    bool attached_ = false;
};

} // namespace vorlane
