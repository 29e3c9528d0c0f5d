#include "settings/settings_file.h"

#include <array>
#include <optional>
#include <string>

#include "common/files.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "screen/fonts.h"

namespace vorlane {

namespace {

constexpr std::array<std::uint8_t, 6> SaverDelayMinutes{1, 2, 5, 10, 15, 30};

// Where a key line goes in the template.
enum class Key {
    none,
    menu_animation,
    timer_animation,
    font_number,
    screen_saver_active,
    screen_saver_delay,
    music_on,
    which_song
};

struct TemplateLine {
    Key key;
    std::string_view text; // the fixed line, or the key's name for a key line
};

// "─" in the rules is byte C4h of code page 437.
std::string rule(std::size_t n) {
    return std::string(n, '\xC4');
}

const std::vector<TemplateLine>& settings_template() {
    static const std::string note = ";" + rule(34) + " note! " + rule(35);
    static const std::string start = ";" + rule(28) + " start of vorlane.ini " + rule(26);
    static const std::string end = ";" + rule(26) + " end of vorlane.ini " + rule(26);
    static const std::vector<TemplateLine> lines{
        {Key::none, ";"},
        {Key::none, ";                      [vorlane veda v1.0a]"},
        {Key::none, ";                      [designed and coded by quenrid]"},
        {Key::none, ";"},
        {Key::none, ";                            configuration file"},
        {Key::none, ";"},
        {Key::none, note},
        {Key::none, ";"},
        {Key::none, "; the format of the commands below -must- be left as it is.  you should only"},
        {Key::none, "; modify the information after the = mark!"},
        {Key::none, ";"},
        {Key::none, start},
        {Key::none, ""},
        {Key::menu_animation, "menu_animation"},
        {Key::none, ";  determines if textmode animations are used for screen/menu transitions."},
        {Key::none, ";on/off"},
        {Key::none, ""},
        {Key::timer_animation, "timer_animation"},
        {Key::none, ";  determines if the clock animation be shown under the main menu."},
        {Key::none, ";on/off"},
        {Key::none, ""},
        {Key::font_number, "font_number"},
        {Key::none, ";  determines the initial font to be used upon startup."},
        {Key::none, ";  there are 5 fonts to choose from in the options menu:"},
        {Key::none, ";             1 - main font             2 - surreal"},
        {Key::none, ";             3 - archon                4 - thin"},
        {Key::none, ";             5 - roman"},
        {Key::none, ";  the number denotes the font you wish to use"},
        {Key::none, ";1,2,3,4,5"},
        {Key::none, ""},
        {Key::screen_saver_active, "screen_saver_active"},
        {Key::none, ";  determines if the screen saver is active upon startup."},
        {Key::none, ";on/off"},
        {Key::none, ""},
        {Key::screen_saver_delay, "screen_saver_delay"},
        {Key::none, ";  determines the duration of inactivity from the keyboard"},
        {Key::none, ";  required to initiate the screen saver."},
        {Key::none, ";  there are 6 such time limits to use:"},
        {Key::none, ";             1 - 1 min                 2 - 2 min"},
        {Key::none, ";             3 - 5 min                 4 - 10 min"},
        {Key::none, ";             5 - 15 min                6 - 30 min"},
        {Key::none, ";1,2,3,4,5,6"},
        {Key::none, ""},
        {Key::music_on, "music_on"},
        {Key::none, ";  determines if the music will play upon startup."},
        {Key::none, ";on/off"},
        {Key::none, ""},
        {Key::which_song, "which_song"},
        {Key::none, ";  determines the initial song to be used upon startup."},
        {Key::none, ";             1 - murk2                 2 - zan1"},
        {Key::none, ";             3 - zan2 "},
        {Key::none, ";"},
        {Key::none, ";  the number denotes the song you wish to use"},
        {Key::none, ";1,2,3"},
        {Key::none, ""},
        {Key::none, end},
    };
    return lines;
}

std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

Key key_named(std::string_view upper) {
    static constexpr std::array<std::pair<std::string_view, Key>, 7> Keys{{
        {"MENU_ANIMATION", Key::menu_animation},
        {"TIMER_ANIMATION", Key::timer_animation},
        {"FONT_NUMBER", Key::font_number},
        {"SCREEN_SAVER_ACTIVE", Key::screen_saver_active},
        {"SCREEN_SAVER_DELAY", Key::screen_saver_delay},
        {"MUSIC_ON", Key::music_on},
        {"WHICH_SONG", Key::which_song},
    }};
    for (const auto& [name, key] : Keys) {
        if (name == upper) {
            return key;
        }
    }
    return Key::none;
}

// A switch is off only for exactly "off" in any letter case.
std::uint8_t switch_value(std::string_view value) {
    return upper_case(value) == "OFF" ? 0 : 1;
}

// The first character of the value as a digit from 1 to `highest`, else 1.
std::uint8_t digit_value(std::string_view value, char highest) {
    if (!value.empty() && value[0] >= '1' && value[0] <= highest) {
        return static_cast<std::uint8_t>(value[0] - '0');
    }
    return 1;
}

std::string on_off(std::uint8_t value) {
    return value != 0 ? "on" : "off";
}

std::string key_line_value(const Settings& record, Key key) {
    switch (key) {
    case Key::menu_animation:
        return on_off(record.menu_animation);
    case Key::timer_animation:
        return on_off(record.timer_animation);
    case Key::font_number:
        return std::to_string(record.font_number);
    case Key::screen_saver_active:
        return on_off(record.screen_saver_active);
    case Key::screen_saver_delay:
        return std::to_string(record.screen_saver_delay);
    case Key::music_on:
        return on_off(record.music_on);
    case Key::which_song:
        return std::to_string(record.which_song);
    case Key::none:
        break;
    }
    return {};
}

// The settings file line by line. Beside CR LF and a lone CR, the ends the
// run time's readln knows, a lone LF ends a line too, so a file saved by an
// editor on Linux reads line by line. A line keeps at most 255 characters;
// the rest up to its end is skipped.
class SettingsLines {
  public:
    explicit SettingsLines(TextFile& file) : file_(file) {}

    bool at_end() { return held_ < 0 && file_.eof(); }

    std::string next_line() {
        constexpr std::size_t longest = 255;
        std::string line;
        while (!at_end()) {
            const char c = next_char();
            if (c == '\n') {
                break;
            }
            if (c == '\r') {
                if (!at_end()) {
                    const char after = next_char();
                    if (after != '\n') { // a lone CR: that is the next line's first character
                        held_ = static_cast<unsigned char>(after);
                    }
                }
                break;
            }
            if (line.size() < longest) {
                line.push_back(c);
            }
        }
        return line;
    }

  private:
    char next_char() {
        if (held_ >= 0) {
            const auto c = static_cast<char>(held_);
            held_ = -1;
            return c;
        }
        return file_.read_char();
    }

    TextFile& file_;
    int held_ = -1; // a character read ahead after a lone CR; -1 when none
};

} // namespace

std::uint8_t saver_minutes_for_delay(std::uint8_t delay_index) {
    if (delay_index < 1 || delay_index > SaverDelayMinutes.size()) {
        return 1;
    }
    return SaverDelayMinutes[delay_index - 1u];
}

void apply_settings_line(Settings& record, std::string_view line) {
    if (!line.empty() && line[0] == ';') {
        return;
    }
    const std::size_t split = line.rfind('=');
    if (split == std::string_view::npos) {
        return;
    }
    const std::string_view value = line.substr(split + 1);
    switch (key_named(upper_case(line.substr(0, split)))) {
    case Key::menu_animation:
        record.menu_animation = switch_value(value);
        break;
    case Key::timer_animation:
        record.timer_animation = switch_value(value);
        break;
    case Key::screen_saver_active:
        record.screen_saver_active = switch_value(value);
        break;
    case Key::music_on:
        record.music_on = switch_value(value);
        break;
    case Key::font_number:
        record.font_number = digit_value(value, '4');
        break;
    case Key::screen_saver_delay:
        record.screen_saver_delay = digit_value(value, '6');
        record.screen_saver_minutes = saver_minutes_for_delay(record.screen_saver_delay);
        break;
    case Key::which_song:
        record.which_song = digit_value(value, '3');
        break;
    case Key::none:
        break;
    }
}

void finish_settings(Settings& record) {
    if (record.screen_saver_delay == 0) {
        record.screen_saver_delay = 1;
        record.screen_saver_minutes = 1;
    }
    if (record.which_song == 0) {
        record.which_song = 1;
    }
}

std::vector<std::string> settings_file_lines(const Settings& record) {
    std::vector<std::string> lines;
    for (const TemplateLine& line : settings_template()) {
        if (line.key == Key::none) {
            lines.emplace_back(line.text);
        } else {
            lines.push_back(std::string(line.text) + "=" + key_line_value(record, line.key));
        }
    }
    return lines;
}

void load_settings(std::string_view name) {
    if (file_exists(name)) {
        TextFile file;
        file.assign(name);
        file.reset();
        // A file with no lines counts as one empty line.
        SettingsLines lines(file);
        do {
            apply_settings_line(settings, lines.next_line());
        } while (!lines.at_end());
        file.close();
    }
    finish_settings(settings);
    apply_font_setting();
}

// The new file is written beside the old one and takes its place only when
// it is complete and on the disk, so a failed write leaves the settings the
// user had; the failure still ends the program through the error report. A
// read-only settings file is refused before anything is written.
void save_settings(std::string_view name) {
    TextFile file;
    file.assign(name);
    file.rewrite_whole();
    for (const std::string& line : settings_file_lines(settings)) {
        file.write_line(line);
    }
    file.close();
}

void set_default_settings() {
    settings.menu_animation = 1;
    settings.timer_animation = 1;
    settings.font_number = 1;
    settings.screen_saver_delay = 1;
    settings.screen_saver_active = 1;
    settings.screen_saver_minutes = 1;
    settings.which_song = 1;
    settings.music_on = 0;
}

} // namespace vorlane
