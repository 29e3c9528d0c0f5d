// The settings file: read at start, written at the orderly end. It is 56
// lines of comments and seven key lines; reading never fails on a value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

namespace vorlane {

// The delay table: screen_saver_delay 1-6 -> minutes.
std::uint8_t saver_minutes_for_delay(std::uint8_t delay_index);

// One line of the file applied to a record, by the reading rules: comments,
// the split at the last "=", upper-casing of a-z only, no blanks trimmed.
void apply_settings_line(Settings& record, std::string_view line);
// The fix-ups after the last line: a delay or song that no line set becomes 1.
void finish_settings(Settings& record);

// The 56 lines as written (code page 437, without their CR LF).
std::vector<std::string> settings_file_lines(const Settings& record);

void load_settings(std::string_view name);
void save_settings(std::string_view name);
void set_default_settings();

} // namespace vorlane
