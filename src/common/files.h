// The two file services every part of the magazine uses, on names in its
// current directory (formats/issue_files.h names its files).
#pragma once

#include <string_view>

namespace vorlane {

bool file_exists(std::string_view name); // a directory search, any attribute: a directory counts
void delete_file(std::string_view name); // result not reported

} // namespace vorlane
