#include "platform/render/png.h"

#include <png.h>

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

bool write_png(const std::string& path, const RgbaImage& image, std::string* problem) {
    const std::vector<std::uint8_t> bytes = png_bytes(image);
    std::string failure = bytes.empty() ? "'" + path + "': the picture cannot be encoded"
                                        : write_output_file(path, bytes);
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
