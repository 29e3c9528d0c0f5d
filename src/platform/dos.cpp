#include "platform/dos.h"

#include "platform/machine.h"

namespace vorlane {

Dos::Dos(Machine& machine) : machine_(machine) {}
std::filesystem::path Dos::resolve(std::string_view name) const {
    return machine_.profile.directory / std::string(name);
}
bool Dos::find_first(std::string_view) const { return false; }
std::uint16_t Dos::delete_file(std::string_view) { return 0; }
TimeOfDay Dos::time_of_day() const { return {}; }
void Dos::services(Registers&) {}
void Dos::io_failure(std::uint16_t) {}

ByteFile::~ByteFile() = default;
TextFile::~TextFile() = default;

} // namespace vorlane
