// libFuzzer harness of the settings-line reader: the input is split into
// lines at LF (a CR before it dropped) and every line is applied to a record,
// then the record is finished. Checked whatever the input: each line does
// what a model of the reading rules says (comments, the split at the last
// "=", upper-casing of a-z only, no blanks trimmed, "off" the only off, a
// number's first digit or 1); after the fix-ups the font is 1-4 once a line
// set it (0 otherwise), the delay is 1-6 with its minutes from the table, the
// song is 1-3, the switches 0 or 1; and the record written as the 56 lines
// of the file reads back the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

bool same(const vorlane::Settings& a, const vorlane::Settings& b) {
    return a.menu_animation == b.menu_animation && a.timer_animation == b.timer_animation &&
           a.font_number == b.font_number && a.screen_saver_delay == b.screen_saver_delay &&
           a.screen_saver_active == b.screen_saver_active &&
           a.screen_saver_minutes == b.screen_saver_minutes && a.which_song == b.which_song &&
           a.music_on == b.music_on;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::uint8_t digit(std::string_view value, char highest) {
    return !value.empty() && value[0] >= '1' && value[0] <= highest
               ? static_cast<std::uint8_t>(value[0] - '0')
               : std::uint8_t{1};
}

constexpr std::array<std::uint8_t, 6> minutes{1, 2, 5, 10, 15, 30};

// The reading rules, written again from their description.
void model_line(vorlane::Settings& r, std::string_view line) {
    if (!line.empty() && line[0] == ';') {
        return;
    }
    const std::size_t split = line.rfind('=');
    if (split == std::string_view::npos) {
        return;
    }
    const std::string key = upper(line.substr(0, split));
    const std::string_view value = line.substr(split + 1);
    const std::uint8_t on = upper(value) == "OFF" ? 0 : 1;
    if (key == "MENU_ANIMATION") {
        r.menu_animation = on;
    } else if (key == "TIMER_ANIMATION") {
        r.timer_animation = on;
    } else if (key == "SCREEN_SAVER_ACTIVE") {
        r.screen_saver_active = on;
    } else if (key == "MUSIC_ON") {
        r.music_on = on;
    } else if (key == "FONT_NUMBER") {
        r.font_number = digit(value, '4');
    } else if (key == "SCREEN_SAVER_DELAY") {
        r.screen_saver_delay = digit(value, '6');
        r.screen_saver_minutes = minutes[r.screen_saver_delay - 1u];
    } else if (key == "WHICH_SONG") {
        r.which_song = digit(value, '3');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vorlane::Settings record;
    vorlane::Settings model;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        vorlane::apply_settings_line(record, line);
        model_line(model, line);
        check(same(record, model));
        at = end + 1;
    }

    vorlane::finish_settings(record);
    check(record.font_number <= 4); // 0 only when no line set it
    check(record.font_number == model.font_number);
    check(record.screen_saver_delay >= 1 && record.screen_saver_delay <= 6);
    check(record.screen_saver_minutes == minutes[record.screen_saver_delay - 1u]);
    check(record.screen_saver_minutes ==
          vorlane::saver_minutes_for_delay(record.screen_saver_delay));
    check(record.which_song >= 1 && record.which_song <= 3);
    check(record.menu_animation <= 1 && record.timer_animation <= 1);
    check(record.screen_saver_active <= 1 && record.music_on <= 1);

    if (record.font_number != 0) {
        const auto lines = vorlane::settings_file_lines(record);
        check(lines.size() == 56);
        vorlane::Settings again;
        for (const std::string& line : lines) {
            vorlane::apply_settings_line(again, line);
        }
        vorlane::finish_settings(again);
        check(same(again, record));
    }
    return 0;
}
