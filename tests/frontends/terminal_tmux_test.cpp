// The magazine in a real terminal: `vorlane --display terminal` in a tmux
// pane of 80x25, driven with tmux's send-keys and read back with its
// capture-pane, against a headless run of the same keys: at the main menu,
// a list, the reader and a gallery piece the pane shows the headless text
// dump, cell for cell, and the colours of its cells dump and palette.
// The orderly end leaves the end screen in the pane with status 0;
// Ctrl+C ends with 255; both give the terminal back as it was.
//
// The terminal run has a clock of its own, so the test waits for each
// screen (polling the pane, with a generous limit) rather than for a time.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/renderer.h"
#include "support/magazine_run.h"
#include "support/vterm_screen.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto screen_patience = 90s;  // a screen of the magazine appears within this
constexpr auto progress_patience = 4s; // a key that changed nothing by then is sent again

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A shell command's standard output, and whether it succeeded.
std::pair<bool, std::string> run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {false, out};
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    return {pclose(pipe) == 0, out};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out.push_back(line);
    }
    return out;
}

// The program in a pane, ended after five minutes whatever happens to the
// test, so that a test stopped half-way leaves no magazine running in a
// tmux server of its own. In the foreground: the pane's terminal is its.
std::string bounded(const std::string& program) {
    return "timeout --foreground 300 " + quoted(program);
}

// A tmux server of the test's own (its socket in the test's folder), one
// pane of 80x25 without a status line.
class Tmux {
  public:
    explicit Tmux(const fs::path& folder)
        : socket_(folder / "tmux.sock"), config_(folder / "tmux.conf") {
        std::ofstream(config_) << "set -g status off\nset -g default-terminal tmux-256color\n";
    }
    ~Tmux() { run(tmux() + " kill-server 2>/dev/null"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    bool start(const std::string& session, const std::string& command) {
        return run(tmux() + " new-session -d -s " + session +
                   " -x 80 -y 25 -e COLORTERM=truecolor -e SDL_AUDIODRIVER=dummy " +
                   quoted(command))
            .first;
    }
    void keys(const std::string& session, const std::string& names) {
        run(tmux() + " send-keys -t " + session + " " + names);
    }
    // The pane's text, 25 rows, trailing blanks cut.
    std::vector<std::string> text(const std::string& session) {
        return lines(run(tmux() + " capture-pane -p -N -t " + session).second);
    }
    // The pane with its colours, as capture-pane writes it.
    std::string colours(const std::string& session) {
        return run(tmux() + " capture-pane -p -e -N -t " + session).second;
    }
    // The process id of the pane's command.
    std::string pane_pid(const std::string& session) {
        const std::vector<std::string> out =
            lines(run(tmux() + " display-message -p -t " + session + " '#{pane_pid}'").second);
        return out.empty() ? "" : out[0];
    }
    bool alternate_screen(const std::string& session) {
        return run(tmux() + " display-message -p -t " + session + " '#{alternate_on}'").second ==
               "1\n";
    }

  private:
    std::string tmux() const {
        return "env -u TMUX tmux -S " + quoted(socket_.string()) + " -f " +
               quoted(config_.string());
    }
    fs::path socket_;
    fs::path config_;
};

// The 80x25 cells a capture with colours shows, read by a terminal emulator.
std::unique_ptr<test::VtermScreen> read_capture(const std::string& capture) {
    auto screen = std::make_unique<test::VtermScreen>(80, 25);
    std::string bytes;
    for (const char c : capture) {
        bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    while (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") {
        bytes.resize(bytes.size() - 2); // no scroll past the last row
    }
    screen->write(bytes);
    return screen;
}

// What a headless run's dumps say a screen shows.
struct Expected {
    std::vector<std::string> rows; // the text dump
    std::string cells;             // the cells dump, 4000 bytes
    std::array<std::array<int, 3>, 64> dac{};
    bool blink = false;
};

Expected expected(const fs::path& folder, const std::string& name) {
    Expected e;
    e.rows = lines(read_file(folder / (name + ".txt")));
    e.cells = read_file(folder / (name + ".bin"));
    const std::string state = read_file(folder / (name + ".json"));
    e.blink = state.find("\"blink\": true") != std::string::npos;
    std::size_t at = state.find("\"dac\": [");
    for (auto& entry : e.dac) {
        for (int& v : entry) {
            at = state.find_first_of("0123456789", at);
            std::size_t end = state.find_first_not_of("0123456789", at);
            v = std::stoi(state.substr(at, end - at));
            at = end;
        }
    }
    return e;
}

// The text colours' DAC entries as the attribute map of a mode set holds them.
constexpr std::array<int, 16> AttributeMap = {0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};

// The first cell whose colours differ from the dumps', or "".
std::string colour_difference(const test::VtermScreen& screen, const Expected& e) {
    const auto rgb = [&](int colour) {
        const auto& d =
            e.dac[static_cast<std::size_t>(AttributeMap[static_cast<std::size_t>(colour)])];
        return std::array<int, 3>{dac_to_8bit(static_cast<std::uint8_t>(d[0])),
                                  dac_to_8bit(static_cast<std::uint8_t>(d[1])),
                                  dac_to_8bit(static_cast<std::uint8_t>(d[2]))};
    };
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const auto attribute = static_cast<unsigned char>(
                e.cells[static_cast<std::size_t>((row * 80 + column) * 2 + 1)]);
            const auto background = rgb(e.blink ? (attribute >> 4) & 7 : attribute >> 4);
            const auto foreground = rgb(attribute & 15);
            const test::VtermCell got = screen.cell(column, row);
            const std::array<int, 3> fg{got.foreground.r, got.foreground.g, got.foreground.b};
            const std::array<int, 3> bg{got.background.r, got.background.g, got.background.b};
            // A blinking cell may be in its hidden phase.
            const bool hidden_blink = e.blink && (attribute & 0x80) != 0 && fg == background;
            if (bg != background || (fg != foreground && !hidden_blink)) {
                std::ostringstream out;
                out << "cell (" << column + 1 << ", " << row + 1 << ") shows " << fg[0] << ","
                    << fg[1] << "," << fg[2] << " on " << bg[0] << "," << bg[1] << "," << bg[2]
                    << ", the headless run " << foreground[0] << "," << foreground[1] << ","
                    << foreground[2] << " on " << background[0] << "," << background[1] << ","
                    << background[2];
                return out.str();
            }
        }
    }
    return "";
}

class TerminalInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!run("command -v tmux >/dev/null").first) {
            GTEST_SKIP() << "tmux is not installed";
        }
        // The issue with settings that keep every screen still while it
        // waits: no clock, no screen saver, no music.
        fs::copy(VORLANE_BUILT_ISSUE, dir_ / "issue", fs::copy_options::recursive);
        dir_.write("first.txt", "wait 3000\nkey Esc\nwait 3000\n");
        run("cd " + quoted(dir_.path().string()) + " && " + quoted(VORLANE_BINARY) +
            " --display headless --dir issue --script first.txt >/dev/null 2>&1");
        std::string settings = read_file(dir_ / "issue" / "vorlane.ini");
        ASSERT_FALSE(settings.empty()) << "the first run wrote no settings";
        for (const auto& [from, to] :
             {std::pair{"timer_animation=on", "timer_animation=off"},
              std::pair{"screen_saver_active=on", "screen_saver_active=off"},
              std::pair{"music_on=on", "music_on=off"}}) {
            if (const std::size_t at = settings.find(from); at != std::string::npos) {
                settings.replace(at, std::string(from).size(), to);
            }
        }
        std::ofstream(dir_ / "issue" / "vorlane.ini", std::ios::binary) << settings;
        fs::remove(dir_ / "issue" / "vorlane.q9!");
        fs::copy(dir_ / "issue", dir_ / "headless", fs::copy_options::recursive);
        fs::copy(dir_ / "issue", dir_ / "terminal", fs::copy_options::recursive);
        fs::copy(dir_ / "issue", dir_ / "break", fs::copy_options::recursive);
    }

    // Runs vorlane in a pane: its status and `stty -a` before and after go to files.
    bool start_in_pane(Tmux& tmux, const std::string& session, const std::string& folder) {
        const std::string d = quoted(dir_.path().string());
        return tmux.start(session, "cd " + d + " && stty -a > " + folder + ".before; " +
                                       bounded(VORLANE_BINARY) + " --display terminal --dir " +
                                       folder + "; echo $? > " + folder + ".status; stty -a > " +
                                       folder + ".after; exec sleep 600");
    }

    // Waits until the pane shows the text and colours of the dumps `name`.
    void wait_for(Tmux& tmux, const std::string& session, const std::string& name) {
        const Expected e = expected(dir_ / "dumps", name);
        ASSERT_EQ(e.rows.size(), 25u) << name << ": no text dump";
        const Clock::time_point deadline = Clock::now() + screen_patience;
        std::string why;
        while (Clock::now() < deadline) {
            const std::vector<std::string> text = tmux.text(session);
            if (text == e.rows) {
                why = colour_difference(*read_capture(tmux.colours(session)), e);
                if (why.empty()) {
                    return;
                }
            } else {
                why = "the text differs";
                for (std::size_t i = 0; i < e.rows.size(); ++i) {
                    if (i >= text.size() || text[i] != e.rows[i]) {
                        why = "row " + std::to_string(i + 1) + " is '" +
                              (i < text.size() ? text[i] : "") + "', the headless run's '" +
                              e.rows[i] + "'";
                        break;
                    }
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        FAIL() << name << ": the pane never showed the headless screen: " << why;
    }

    // Sends one key and waits until the pane changes; a key that the
    // magazine dropped (typed during a transition) is sent again.
    void press(Tmux& tmux, const std::string& session, const std::string& key) {
        const std::string before = tmux.colours(session);
        Clock::time_point sent = Clock::now();
        tmux.keys(session, key);
        const Clock::time_point deadline = sent + screen_patience;
        while (Clock::now() < deadline) {
            if (tmux.colours(session) != before) {
                return;
            }
            if (Clock::now() - sent > progress_patience) {
                tmux.keys(session, key);
                sent = Clock::now();
            }
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the pane did not change after " << key;
    }

    // Runs vorlane in a pane, with its process id in a file, for signals:
    // a job of an interactive shell, as a user would start it, so that a
    // stop signal stops it (it is not in an orphaned process group).
    bool start_for_signals(Tmux& tmux, const std::string& session, const std::string& folder) {
        const std::string d = quoted(dir_.path().string());
        const std::string inner = "echo $$ > " + folder + ".pid; exec " + quoted(VORLANE_BINARY) +
                                  " --display terminal --dir " + folder;
        const std::string job = "cd " + d + " && stty -a > " + folder + ".before; sh -c " +
                                quoted(inner) + "; echo $? > " + folder + ".status; stty -a > " +
                                folder + ".after";
        if (!tmux.start(session, "exec bash --norc --noprofile -i")) {
            return false;
        }
        tmux.keys(session, "-l " + quoted("sh -c " + quoted(job)));
        tmux.keys(session, "Enter");
        return true;
    }

    bool wait_for_alternate_screen(Tmux& tmux, const std::string& session, bool on) {
        const Clock::time_point deadline = Clock::now() + screen_patience;
        while (Clock::now() < deadline) {
            if (tmux.alternate_screen(session) == on) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void signal(const std::string& folder, const std::string& name) {
        run("kill -" + name + " " + wait_for_file(folder + ".pid"));
    }

    std::string wait_for_file(const std::string& name) {
        const Clock::time_point deadline = Clock::now() + screen_patience;
        while (Clock::now() < deadline) {
            if (auto text = dir_.read(name); text && !text->empty()) {
                return *text;
            }
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    testing::ScratchDir dir_;
};

TEST_F(TerminalInTmux, ThePaneShowsWhatTheHeadlessRunShows) {
    // The headless run: the same keys, with the dumps at each screen.
    fs::create_directories(dir_ / "dumps");
    const auto dumps = [](const std::string& name) {
        return "text " + name + ".txt\ncells " + name + ".bin\nstate " + name + ".json\n";
    };
    dir_.write("tour.txt", "wait 20000\n" + dumps("menu") + "key Down\nwait 2000\n" +
                               dumps("menu_down") + "key Enter\nwait 5000\n" + dumps("list") +
                               "key Enter\nwait 5000\n" + dumps("reader") +
                               "key Esc\nwait 5000\nkey Esc\nwait 5000\n" + dumps("menu_back") +
                               "key Down\nwait 1000\nkey Down\nwait 1000\nkey Down\nwait 1000\n"
                               "key Enter\nwait 5000\n" +
                               dumps("top_ten") + "key Enter\nwait 5000\n" + dumps("gallery") +
                               "key Esc\nwait 5000\n" + dumps("top_ten_back") +
                               "key Esc\nwait 5000\n" + dumps("menu_end") +
                               "key Esc\nwait 10000\n");
    const auto [ok, out] =
        run("cd " + quoted((dir_ / "dumps").string()) + " && " + quoted(VORLANE_BINARY) +
            " --display headless --dir ../headless --script ../tour.txt 2>/dev/null");
    ASSERT_TRUE(ok) << "the headless run did not end by itself with status 0";
    const std::vector<std::string> end_screen = lines(out);

    Tmux tmux(dir_.path());
    ASSERT_TRUE(start_in_pane(tmux, "tour", "terminal"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "menu"));
    // A menu waiting for a key, with no clock to keep: nothing is written.
    const std::string pid = lines(read_file("/proc/" + tmux.pane_pid("tour") + "/task/" +
                                            tmux.pane_pid("tour") + "/children"))
                                .at(0);
    const auto written = [&] {
        const std::string io = read_file("/proc/" + pid + "/io");
        const std::size_t at = io.find("wchar: ");
        return at == std::string::npos ? std::string() : io.substr(at, io.find('\n', at) - at);
    };
    const std::string before = written();
    ASSERT_FALSE(before.empty()) << "cannot read what the process wrote";
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(written(), before) << "the terminal was written while nothing changed";
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Down"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "menu_down"));
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Enter"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "list"));
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Enter"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "reader"));
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Escape"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "list"));
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Escape"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "menu_back"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Down"));
    }
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Enter"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "top_ten"));
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Enter"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "gallery"));

    // Ctrl held in the gallery shows the credits bar: the terminal reports
    // no release, so Ctrl+G, repeated as a held key repeats, keeps it held.
    const std::string bar = "c o d e d  b y  q u e n r i d";
    bool shown = false;
    for (const Clock::time_point until = Clock::now() + 20s; !shown && Clock::now() < until;) {
        tmux.keys("tour", "C-g");
        std::this_thread::sleep_for(50ms);
        const std::vector<std::string> text = tmux.text("tour");
        shown = text.size() == 25 && text[24].find(bar) != std::string::npos;
    }
    EXPECT_TRUE(shown) << "no credits bar while Ctrl+G repeats";
    // Let go: the bar goes and the piece's own row 25 is back.
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "gallery"));

    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Escape"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "top_ten_back"));
    ASSERT_NO_FATAL_FAILURE(press(tmux, "tour", "Escape"));
    ASSERT_NO_FATAL_FAILURE(wait_for(tmux, "tour", "menu_end"));
    tmux.keys("tour", "Escape");
    EXPECT_EQ(wait_for_file("terminal.status"), "0\n");

    // The end screen stays in view below where the command started.
    EXPECT_FALSE(tmux.alternate_screen("tour"));
    std::vector<std::string> pane = tmux.text("tour");
    pane.resize(end_screen.size());
    EXPECT_EQ(pane, end_screen);
    EXPECT_EQ(read_file(dir_ / "terminal.after"), read_file(dir_ / "terminal.before"))
        << "the terminal's settings were not given back";
}

TEST_F(TerminalInTmux, CtrlCIsCtrlBreakAndGivesTheTerminalBack) {
    Tmux tmux(dir_.path());
    // A dumb terminal cannot show it: refused before anything runs.
    ASSERT_TRUE(tmux.start("dumb", "cd " + quoted(dir_.path().string()) + " && TERM=dumb " +
                                       bounded(VORLANE_BINARY) +
                                       " --display terminal --dir break 2>/dev/null; echo $? > "
                                       "dumb.status; exec sleep 600"));
    EXPECT_EQ(wait_for_file("dumb.status"), "2\n");

    ASSERT_TRUE(start_in_pane(tmux, "break", "break"));
    // The main menu: its exit entry shows.
    bool menu = false;
    for (const Clock::time_point until = Clock::now() + screen_patience;
         !menu && Clock::now() < until; std::this_thread::sleep_for(100ms)) {
        const std::vector<std::string> text = tmux.text("break");
        menu = text.size() == 25 && text[24].find("exit vorlane") != std::string::npos;
    }
    ASSERT_TRUE(menu) << "no main menu";
    EXPECT_TRUE(tmux.alternate_screen("break"));
    tmux.keys("break", "C-c");
    EXPECT_EQ(wait_for_file("break.status"), "255\n");
    EXPECT_FALSE(tmux.alternate_screen("break"));
    EXPECT_EQ(read_file(dir_ / "break.after"), read_file(dir_ / "break.before"))
        << "the terminal's settings were not given back";
    // The last screen stays in view.
    const std::vector<std::string> pane = tmux.text("break");
    ASSERT_FALSE(pane.empty());
    EXPECT_NE(pane[0].find("\u2584"), std::string::npos) << pane[0];
}

// Told to stop (SIGTERM, SIGHUP), suspended and continued, or crashed:
// each time the terminal is given back as it was.
TEST_F(TerminalInTmux, EveryWayOutGivesTheTerminalBack) {
    Tmux tmux(dir_.path());
    fs::copy(dir_ / "break", dir_ / "hangup", fs::copy_options::recursive);
    fs::copy(dir_ / "break", dir_ / "crash", fs::copy_options::recursive);
    ASSERT_TRUE(start_for_signals(tmux, "stop", "break"));
    ASSERT_TRUE(wait_for_alternate_screen(tmux, "stop", true));

    // Suspended: the shell gets its terminal back; continued: the magazine.
    signal("break", "TSTP");
    EXPECT_TRUE(wait_for_alternate_screen(tmux, "stop", false)) << "still in the magazine's screen";
    const std::string tty = run("ps -o tty= -p " + wait_for_file("break.pid")).second;
    if (!tty.empty() && tty != "?\n") {
        EXPECT_EQ(run("stty -a -F /dev/" + lines(tty)[0]).second, read_file(dir_ / "break.before"))
            << "the terminal's settings were not given back while stopped";
    }
    signal("break", "CONT");
    EXPECT_TRUE(wait_for_alternate_screen(tmux, "stop", true)) << "not back after SIGCONT";

    signal("break", "TERM");
    EXPECT_EQ(wait_for_file("break.status"), "255\n");
    EXPECT_FALSE(tmux.alternate_screen("stop"));
    EXPECT_EQ(read_file(dir_ / "break.after"), read_file(dir_ / "break.before"));

    ASSERT_TRUE(start_for_signals(tmux, "hangup", "hangup"));
    ASSERT_TRUE(wait_for_alternate_screen(tmux, "hangup", true));
    signal("hangup", "HUP");
    EXPECT_EQ(wait_for_file("hangup.status"), "255\n");
    EXPECT_FALSE(tmux.alternate_screen("hangup"));
    EXPECT_EQ(read_file(dir_ / "hangup.after"), read_file(dir_ / "hangup.before"));

    ASSERT_TRUE(start_for_signals(tmux, "crash", "crash"));
    ASSERT_TRUE(wait_for_alternate_screen(tmux, "crash", true));
    signal("crash", "SEGV");
    EXPECT_NE(wait_for_file("crash.status"), "0\n");
    EXPECT_FALSE(tmux.alternate_screen("crash"));
    EXPECT_EQ(read_file(dir_ / "crash.after"), read_file(dir_ / "crash.before"));
}

} // namespace
} // namespace vorlane
