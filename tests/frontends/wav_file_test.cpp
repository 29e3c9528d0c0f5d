// The sound file: its sizes fit the format, it stops at the format's limit
// (a small limit stands in for the 4 GiB), and a pipe, which cannot be
// rewound, gets the largest sizes up front.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "formats/wav.h"
#include "music/music_support.h"
#include "support/magazine_run.h"

namespace vorlane {
namespace {

std::vector<std::int16_t> ramp(std::size_t n) {
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = static_cast<std::int16_t>(i * 7);
    }
    return samples;
}

TEST(WavFile, StopsAtItsLimitWithSizesThatSayWhatItHolds) {
    testing::ScratchDir dir;
    const std::string path = (dir / "limit.wav").string();
    WavFile file(100); // bytes of samples: 50 samples
    ASSERT_TRUE(file.open(path, 44100));
    file.append(ramp(30));
    file.append(ramp(30));
    EXPECT_EQ(file.frames(), 50u);
    EXPECT_EQ(file.frames_dropped(), 10u);
    ASSERT_TRUE(file.close());
    const testing::Wav wav = testing::read_wav(path);
    ASSERT_EQ(wav.samples.size(), 50u);
    EXPECT_EQ(wav.samples[29], 29 * 7);
    EXPECT_EQ(wav.samples[49], 19 * 7);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 100u);
}

TEST(WavFile, APipeGetsTheLargestSizesAtOnce) {
    testing::ScratchDir dir;
    const std::string path = (dir / "pipe.wav").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string heard;
    std::thread reader([&] {
        std::ifstream in(path, std::ios::binary);
        heard.assign(std::istreambuf_iterator<char>(in), {});
    });
    // The reader opens the pipe first, or the open finds nobody reading.
    bool opened = false;
    WavFile file;
    for (int tries = 0; tries < 500 && !opened; ++tries) {
        opened = file.open(path, 44100);
        if (!opened) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(opened) << file.problem();
    file.append(ramp(10));
    EXPECT_TRUE(file.close());
    reader.join();
    ASSERT_EQ(heard.size(), 44u + 20u);
    EXPECT_EQ(testing::little(heard, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(testing::little(heard, 40, 4), static_cast<std::uint32_t>(wav_data_limit));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

} // namespace
} // namespace vorlane
