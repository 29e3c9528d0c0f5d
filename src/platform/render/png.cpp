#include "platform/render/png.h"

#include <png.h>

#include <array>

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

// The PNG's bytes gathered in memory.
struct PngSink {
    std::vector<std::uint8_t> bytes;
};

void sink_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}
void sink_flush(png_structp) {}

// Failures end the encoding quietly (the caller names the file that failed).
[[noreturn]] void encoding_failed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void encoding_warning(png_structp, png_const_charp) {}

// The full interface, since the simplified one takes a byte a pixel and a
// buffer of the largest size the file can take: the packed rows go in as
// they are, unfiltered (filters do not help palette indexes), deflated at
// the fastest level. Between setjmp and the calls that may jump back to it
// there are only plain values, none changed after it.
bool encode_indexed(const IndexedImage& image, PngSink& sink) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, encoding_failed, encoding_warning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    std::array<png_color, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {image.palette[i][0], image.palette[i][1], image.palette[i][2]};
    }
    png_set_write_fn(png, &sink, sink_write, sink_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const std::size_t row_bytes = image.row_bytes();
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * row_bytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<std::uint8_t> png_bytes(const IndexedImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != image.row_bytes() * static_cast<std::size_t>(image.height)) {
        return {};
    }
    PngSink sink;
    sink.bytes.reserve(image.pixels.size() / 8 + 1024);
    if (!encode_indexed(image, sink)) {
        return {};
    }
    return std::move(sink.bytes);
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
