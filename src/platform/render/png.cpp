#include "platform/render/png.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/output_file.h"

namespace vorlane {

// The simplified libpng interface: 8-bit RGBA straight from the image's
// pixel rows, encoded in memory; libpng's own file writer removes the file
// it was given when a write fails, whatever that file was.
std::vector<std::uint8_t> png_bytes(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return {};
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A tall picture (a long piece of art) is compressed less, so that it
    // takes a moment and not many seconds; a screen gets the smallest file.
    constexpr std::size_t tall_pixels = 2'000'000;
    if (static_cast<std::size_t>(image.width) * image.height > tall_pixels) {
        png.flags = PNG_IMAGE_FLAG_FAST;
    }
    // One pass into a buffer of the largest size the image can take.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr) !=
        0) {
        bytes.resize(size);
    } else {
        bytes.clear();
    }
    png_image_free(&png);
    return bytes;
}

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
               std::size_t length) {
    put_u32(out, static_cast<std::uint32_t>(length));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (length > 0) {
        out.insert(out.end(), data, data + length);
    }
    put_u32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + at, length + 4)));
}

// How hard the rows are deflated (libdeflate's levels): the most for a
// screen or so of art, a little less as the picture grows, so that the
// tallest piece is still written in a moment. Measured on the scene's art:
// level 9 takes 3-5 ns a byte of rows, 8 about 2-18, 7 about 3-8, each
// smaller than zlib's level 6 at a fraction of its time.
int compression_level(std::size_t pixels) {
    constexpr std::size_t screen = 640 * 400;
    if (pixels <= screen * 3 / 2) {
        return 9;
    }
    if (pixels <= 10 * screen) {
        return 8;
    }
    return 7;
}

} // namespace

// The rows as they are, each after its filter byte 0 (no filter: the
// differences of packed palette indexes compress worse than the indexes),
// deflated by libdeflate in one piece.
std::vector<std::uint8_t> png_bytes(const IndexedImage& image) {
    const auto height = static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != image.row_stride() * height) {
        return {};
    }
    const std::vector<std::uint8_t>& rows = image.pixels;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(
        compression_level(height * static_cast<std::size_t>(image.width)));
    if (compressor == nullptr) {
        return {};
    }
    // Left uninitialised: only the pages the stream fills are ever touched.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rows.size());
    const std::unique_ptr<std::uint8_t[]> deflated(new std::uint8_t[bound]);
    const std::size_t deflated_size =
        libdeflate_zlib_compress(compressor, rows.data(), rows.size(), deflated.get(), bound);
    libdeflate_free_compressor(compressor);
    if (deflated_size == 0) {
        return {};
    }

    std::vector<std::uint8_t> out;
    out.reserve(deflated_size + 128);
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature.begin(), signature.end());
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(image.width));
    put_u32(header, static_cast<std::uint32_t>(image.height));
    // 4 bits a pixel, a palette; deflate, the standard filters, no interlace.
    header.insert(header.end(), {4, 3, 0, 0, 0});
    put_chunk(out, "IHDR", header.data(), header.size());
    std::array<std::uint8_t, 16 * 3> palette{};
    for (std::size_t i = 0; i < 16; ++i) {
        std::copy(image.palette[i].begin(), image.palette[i].end(),
                  palette.begin() + static_cast<std::ptrdiff_t>(i * 3));
    }
    put_chunk(out, "PLTE", palette.data(), palette.size());
    put_chunk(out, "IDAT", deflated.get(), deflated_size);
    put_chunk(out, "IEND", nullptr, 0);
    return out;
}

namespace {

std::string write_png_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return bytes.empty() ? "'" + path + "': the picture cannot be encoded"
                         : write_output_file(path, bytes);
}

} // namespace

bool write_png(const std::string& path, const IndexedImage& image, std::string* problem) {
    const std::string failure = write_png_bytes(path, png_bytes(image));
    if (problem != nullptr) {
        *problem = failure;
    }
    return failure.empty();
}

bool write_png(const std::string& path, const RgbaImage& image, std::string* problem) {
    const std::vector<std::uint8_t> bytes = png_bytes(image);
    const std::string failure = write_png_bytes(path, bytes);
    if (problem != nullptr) {
        *problem = failure;
    }
    return failure.empty();
}

bool read_png(const std::string& path, RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    png_image_free(&png);
    return true;
}

} // namespace vorlane
