/*
 * Records the sound chip's output as 16-bit mono PCM, with machine time deciding how many samples
 * are due. HeadlessSound hooks the chip's register writes and the module player, and each hook
 * first makes the samples up to the present. WavFile stores them, and its frame count is also the
 * recorder's position in time. The order is open, any number of appends, then close, which puts
 * the real sizes into the header of a seekable file.
 */
#include "formats/wav.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/machine.h"
#include "platform/module_player.h"
#include "platform/opl2.h"

namespace vorlane {

namespace {

constexpr std::size_t header_bytes = 44;
constexpr int bits_per_sample = 16;
constexpr int channels = 1;
constexpr std::uint64_t microseconds = 1'000'000;
// Samples made in one piece while catching up.
constexpr std::size_t catch_up_piece = 4096;

// WAV numbers are stored low byte first: 44100 (AC44h) becomes 44h, ACh. Bits above the low 16 are
// dropped, which put32 relies on little by masking its low half itself.
void put16(std::array<char, header_bytes>& h, std::size_t at, std::uint32_t v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::array<char, header_bytes>& h, std::size_t at, std::uint32_t v) {
    put16(h, at, v & 0xFFFF);
    put16(h, at + 2, v >> 16);
}

// The array type accepts only four-character literals; their closing NUL is not copied.
void put_tag(std::array<char, header_bytes>& h, std::size_t at, const char (&tag)[5]) {
    for (std::size_t k = 0; k < 4; ++k) {
        h[at + k] = tag[k];
    }
}

// With one channel of 16 bits a block is 2 bytes, so 44100 Hz gives 88200 bytes a second.
std::array<char, header_bytes> header(int sample_rate, std::uint32_t data_bytes) {
    std::array<char, header_bytes> h{};
    const auto rate = static_cast<std::uint32_t>(sample_rate);
    const std::uint32_t block = channels * bits_per_sample / 8;
    put_tag(h, 0, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the
    // samples. data_bytes must leave room for these 36 in 32 bits.
    put32(h, 4, 36 + data_bytes);
    put_tag(h, 8, "WAVE");
    put_tag(h, 12, "fmt ");
    put32(h, 16, 16);
    put16(h, 20, 1); // PCM
    put16(h, 22, channels);
    put32(h, 24, rate);
    put32(h, 28, rate * block);
    put16(h, 32, block);
    put16(h, 34, bits_per_sample);
    put_tag(h, 36, "data");
    put32(h, 40, data_bytes);
    return h;
}

} // namespace

bool WavFile::open(const std::string& path, int sample_rate) {
    frames_ = 0;
    dropped_ = 0;
    sample_rate_ = sample_rate;
    if (!out_.open(path)) {
        return false;
    }
    // A file is rewound for its sizes at the end; a stream says the most.
    const auto h =
        header(sample_rate, out_.seekable() ? 0 : static_cast<std::uint32_t>(data_limit_));
    return out_.write(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(h.data()), h.size()));
}

void WavFile::append(std::span<const std::int16_t> samples) {
    // Room is counted in samples of two bytes, so an odd limit loses its last byte: 5 bytes hold 2
    // samples. The min keeps the unsigned subtraction from wrapping.
    const std::uint64_t room = data_limit_ / 2 - std::min(frames_, data_limit_ / 2);
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), room));
    dropped_ += samples.size() - kept;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kept * 2);
    for (const std::int16_t s : samples.first(kept)) {
        // Splitting by shifts gives low byte first on any host.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    out_.write(bytes);
    frames_ += kept;
}

bool WavFile::close() {
    if (!out_.is_open()) {
        return false;
    }
    // The header is written again over the first one, now with the real data size; this has to
    // come before the commit.
    if (out_.seekable()) {
        const auto data_bytes =
            static_cast<std::uint32_t>(frames_ * channels * bits_per_sample / 8);
        const auto h = header(sample_rate_, data_bytes);
        out_.write_at(0, std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(h.data()), h.size()));
    }
    return out_.commit();
}

HeadlessSound::HeadlessSound(Machine& machine, int sample_rate)
    : machine_(machine), chip_(std::make_unique<Opl2>(sample_rate, machine.profile.opl_core)) {}

// The machine's callbacks hold `this` and the bare chip pointer, so they must be gone before the
// members are. The header's sizes are filled in by finish(), not here.
HeadlessSound::~HeadlessSound() {
    detach();
}

bool HeadlessSound::open(const std::string& path) {
    // The file comes first: if it cannot be opened, the machine is left untouched.
    if (!file_.open(path, chip_->sample_rate())) {
        return false;
    }
    Opl2* chip = chip_.get();
    machine_.adlib.chip = chip;
    machine_.adlib.sink = [this, chip](std::uint8_t reg, std::uint8_t value) {
        // Samples up to now must be made with the old register values; writing first would make
        // the change sound too early.
        catch_up();
        chip->write(reg, value);
    };
    set_module_player_catch_up(machine_, [this] { catch_up(); });
    attached_ = true;
    return true;
}

void HeadlessSound::catch_up() {
    const auto rate = static_cast<std::uint64_t>(chip_->sample_rate());
    // Multiplying before dividing keeps the fraction: 20000 us at 44100 Hz make 882 samples.
    // Working from the total time, not from steps, keeps rounding errors from adding up.
    const std::uint64_t due = machine_.now_us * rate / microseconds;
    std::array<std::int16_t, catch_up_piece> samples{};
    while (file_.frames() < due) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(due - file_.frames(), catch_up_piece));
        chip_->generate(samples.data(), count);
        file_.append(std::span<const std::int16_t>(samples.data(), count));
    }
}

std::string HeadlessSound::finish() {
    // The last samples are made while the chip is still attached, and the file is closed only once
    // no callback can append to it.
    catch_up();
    detach();
    if (!file_.close()) {
        return "cannot write the sound file " + file_.problem();
    }
    if (file_.frames_dropped() > 0) {
        const std::uint64_t seconds =
            file_.frames() / static_cast<std::uint64_t>(chip_->sample_rate());
        const auto two = [](std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        return "the sound file '" + file_.path().string() + "' holds only the first " +
               std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" +
               two(seconds % 60) + " of the run: a WAV file holds at most 4 GiB";
    }
    return {};
}

void HeadlessSound::detach() {
    // Makes a second call harmless, such as the destructor's after finish().
    if (!attached_) {
        return;
    }
    machine_.adlib.sink = nullptr;
    machine_.adlib.chip = nullptr;
    set_module_player_catch_up(machine_, {});
    attached_ = false;
}

} // namespace vorlane
