// What the sound card plays in a headless run, as a WAV file in machine
// time: the chip's samples up to the present machine time are made before
// every register write that reaches it, before every change of what the
// music player plays, and when the run ends, so that the music player's
// 50 Hz ticks fall in step with the magazine's own clock.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/output_file.h"

namespace vorlane {

class Machine;
class Opl2;

inline constexpr int wav_sample_rate = 44100;

// The most sample bytes a WAV file holds: its sizes are 32-bit, and the
// RIFF size counts 36 bytes of header besides the samples.
inline constexpr std::uint64_t wav_data_limit = 0xFFFFFFFFull - 36;

// A WAV file of 16-bit mono PCM, written as the samples come through the
// output layer. In a file its sizes are filled in when it is closed; a pipe
// or a device gets the largest sizes at once, since it cannot be rewound.
// Samples past `data_limit` bytes are not written: the file stops there.
class WavFile {
  public:
    explicit WavFile(std::uint64_t data_limit = wav_data_limit) : data_limit_(data_limit) {}
    bool open(const std::string& path, int sample_rate);
    void append(std::span<const std::int16_t> samples);
    bool close(); // false when a write failed
    std::uint64_t frames() const { return frames_; }
    // Samples made after the file was full (they are not in it).
    std::uint64_t frames_dropped() const { return dropped_; }
    std::string problem() const { return out_.problem(); }
    const std::filesystem::path& path() const { return out_.path(); }

  private:
    OutputFile out_;
    std::uint64_t data_limit_;
    std::uint64_t frames_ = 0;  // samples in the file
    std::uint64_t dropped_ = 0; // samples past its limit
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
    std::string problem() const { return file_.problem(); }
    // The samples from the last one made up to the machine's present time.
    void catch_up();
    // Makes the samples up to the end of the run, takes the chip off the
    // machine again and closes the file. "" when the whole run's sound is in
    // it, else the line that says what was lost.
    std::string finish();

  private:
    void detach();

    Machine& machine_;
    std::unique_ptr<Opl2> chip_;
    WavFile file_;
    bool attached_ = false;
};

} // namespace vorlane
