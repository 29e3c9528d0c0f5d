// libFuzzer harness of the ANSI and binary-screen readers: any bytes are read
// as .ans and as .bin, with and without their SAUCE record. Checked whatever
// the input: the SAUCE record lies inside the file and the art ends before
// it, the comment lines are 64 bytes at most, every row is 160 bytes, a
// binary screen has one row for every 160 bytes of art (the last one
// padded), no piece takes more than the canvas's rows, and the iCE-colours
// flag follows the record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/ansi.h"

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void check_rows(const vorlane::CellImage& image) {
    const auto bytes = vorlane::cell_bytes(image);
    check(bytes.size() == image.rows.size() * 160);
    for (const vorlane::CellRow& row : image.rows) {
        check(row.size() == 160);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);

    const auto sauce = vorlane::read_sauce(file);
    std::size_t art_end = size;
    if (sauce) {
        check(size >= 128);
        check(sauce->art_end <= size - 128);
        check(sauce->title.size() <= 35 && sauce->author.size() <= 20);
        check(sauce->group.size() <= 20 && sauce->date.size() <= 8);
        for (const auto& comment : sauce->comments) {
            check(comment.size() <= 64);
        }
        art_end = sauce->art_end;
    }

    const vorlane::CellImage ansi = vorlane::parse_ansi(file);
    check_rows(ansi);
    // Whatever the cursor does, the canvas stays within its rows.
    check(ansi.rows.size() <= static_cast<std::size_t>(vorlane::art_row_limit));
    check(ansi.ice_colours == (sauce && sauce->ice_colours()));

    const vorlane::CellImage bin = vorlane::parse_bin(file);
    check_rows(bin);
    check(bin.ice_colours == (sauce && sauce->ice_colours()));
    // A binary screen never makes more rows than its art bytes fill.
    check(bin.rows.size() <= (art_end + 159) / 160);
    check(bin.rows.size() <= static_cast<std::size_t>(vorlane::art_row_limit));

    // The same art with a record of its own appended reads back that record.
    if (size <= 4096) {
        vorlane::Sauce made;
        made.title = "fuzz";
        made.data_type = 1;
        made.file_type = 1;
        made.width = 80;
        made.flags = static_cast<std::uint8_t>(size & 1);
        std::vector<std::uint8_t> with_record(data, data + size);
        const auto record = vorlane::make_sauce(made);
        with_record.insert(with_record.end(), record.begin(), record.end());
        const auto back = vorlane::read_sauce(with_record);
        check(back.has_value());
        check(back->title == "fuzz" && back->width == 80 && back->flags == made.flags);
        check(back->art_end == size);
        check_rows(vorlane::parse_ansi(with_record));
        check_rows(vorlane::parse_bin(with_record));
    }
    return 0;
}
