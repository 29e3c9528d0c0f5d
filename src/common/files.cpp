#include "common/files.h"

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"
#include "platform/registers.h"

namespace vorlane {

namespace {

// DOS function 4Eh, find first matching file.
constexpr std::uint8_t dos_find_first = 0x4E;
// DOS function 41h, delete file.
constexpr std::uint8_t dos_delete = 0x41;
// Every attribute: read-only, hidden, system, volume label, directory, archive.
constexpr std::uint16_t any_attribute = 0x3F;
// The delete service takes a zero-terminated name of at most 79 characters.
constexpr std::size_t dos_name_limit = 79;

} // namespace

bool file_exists(std::string_view name) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(dos_find_first << 8);
    r.cx = any_attribute;
    r.ds_dx_text = name;
    intr(0x21, r);
    return !r.carry;
}

void delete_file(std::string_view name) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(dos_delete << 8);
    r.ds_dx_text = name.substr(0, dos_name_limit);
    intr(0x21, r);
}

} // namespace vorlane
