#include "startup/unscramble.h"

#include <array>
#include <string_view>

#include "common/files.h"
#include "formats/issue_files.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace vorlane {

namespace {
constexpr char esc_key = 27;

// Reads one key code: true for Esc. A second code of an extended key, left
// with the console when its first code was read at the block before, is
// never Esc, even where it is 27 (Alt+]).
bool read_key_code_is_esc() {
    const bool second_code = key_code_pending();
    return readkey() == esc_key && !second_code;
}
} // namespace

void unscramble_data_file() {
    // The file operations are not checked one by one: each failure is
    // recorded and the last one ends the program once the copy is done.
    set_io_checking(false);
    ByteFile article;
    ByteFile copy;
    article.assign(article_file_name);
    article.reset();
    copy.assign(working_copy_name);
    copy.rewrite();

    std::array<std::uint8_t, 1> mode{};
    article.block_read(mode);
    Keystream keys;

    set_text_attr(0x07);
    clreol();

    bool copy_deleted = false;
    std::array<std::uint8_t, scramble_block_bytes> block{};
    std::size_t count = 0;
    do {
        count = article.block_read(block);
        if (keypressed() && read_key_code_is_esc() && !copy_deleted) {
            copy.close();
            delete_file(working_copy_name);
            copy_deleted = true;
        }
        scramble_block(block, count, mode[0], keys);
        if (!copy_deleted) {
            copy.block_write(std::span<const std::uint8_t>(block.data(), count));
        }
    } while (count == scramble_block_bytes);

    article.close();
    if (!copy_deleted) {
        copy.close();
    }
    write_line_end();
    const std::uint16_t failure = io_result();
    set_io_checking(true);
    if (failure != 0) {
        run_error(failure);
    }
}

} // namespace vorlane
