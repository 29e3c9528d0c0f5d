#include "frontends/web/web_page.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/headless/dumps.h"
#include "frontends/sound/sound_output.h"
#include "frontends/web/web_host.h"
#include "frontends/web/web_keys.h"
#include "platform/display_view.h"
#include "platform/follower.h"
#include "platform/machine.h"
#include "platform/opl2.h"
#include "platform/render/renderer.h"

namespace vorlane {

namespace {

// The longest the chip plays in one call of the page's audio timer.
constexpr int longest_audio_frames = 16384;

struct Page {
    explicit Page(Machine& m) : machine(m), follower(machine, host) {}
    Machine& machine;
    WebHost host;
    Follower follower;
    std::unique_ptr<Opl2> chip;
    std::unique_ptr<SoundOutput> output; // the chip with the bell mixed in
    RgbaImage image;                     // the picture on the canvas
    RgbaImage rendered;                  // a new rendering, kept when it differs
    std::uint64_t shown_blink = ~0ull;   // the blink phase the canvas shows
    int changed_top = 0;                 // the rows of the picture that changed
    int changed_bottom = 0;              // (one past the last)
    std::array<std::int16_t, longest_audio_frames> samples{};
    std::uint64_t writes_seen = 0;
    // The screen as text for the page: the shown page's cells, and their
    // 25 lines of text (empty in mode 13h), renewed when the cells change.
    PageCells cells{};
    bool graphics = false;
    std::string text;
    bool text_changed = false;
};

Page* page = nullptr;

// The page's text follows the shown page's cells (the machine waits at a
// wait point while the page looks, so its memory is the frame shown).
void take_text() {
    const bool graphics = written_view(page->machine).mode != DisplayMode::text;
    const PageCells cells = graphics ? PageCells{} : displayed_page(page->machine);
    if (graphics == page->graphics && cells == page->cells && !page->text.empty()) {
        return;
    }
    page->graphics = graphics;
    page->cells = cells;
    page->text = graphics ? std::string() : page_text(cells);
    page->text_changed = true;
}

// The text lines of `frame` whose cells differ from `before`'s, when only
// its text cells changed (the same mode, colours, font and registers, a
// text page): [first, last] lines, first > last when none did; empty when
// the whole picture is to be drawn again.
std::optional<std::pair<int, int>> changed_text_lines(const VideoState& frame,
                                                      const VideoState& before) {
    const DisplayView view = decode_display(frame);
    if (view.mode != DisplayMode::text || !same_picture_but_memory(frame, before) ||
        !(view == decode_display(before)) || view.preset_row_scan != 0 ||
        view.row_stride != page_columns) {
        return std::nullopt;
    }
    int first = view.height;
    int last = -1;
    for (int row = 0; row < view.rows_shown; ++row) {
        const std::size_t at =
            (std::size_t{view.display_start} + static_cast<std::size_t>(row) * page_columns) * 2;
        if (at + page_columns * 2 > frame.text.size()) {
            return std::nullopt; // a page that wraps round the text memory
        }
        if (!std::equal(frame.text.begin() + static_cast<std::ptrdiff_t>(at),
                        frame.text.begin() + static_cast<std::ptrdiff_t>(at + page_columns * 2),
                        before.text.begin() + static_cast<std::ptrdiff_t>(at))) {
            first = std::min(first, row * view.cell_height);
            last = std::max(last, (row + 1) * view.cell_height - 1);
        }
    }
    return std::pair{first, last};
}

// A new frame whose text cells alone changed: only their lines are drawn
// again, into the picture the canvas shows. False when that cannot be.
bool take_changed_lines(const VideoState& frame, const VideoState& before) {
    if (page->image.pixels.empty() || blink_phase(frame) != page->shown_blink) {
        return false;
    }
    const auto lines = changed_text_lines(frame, before);
    if (!lines) {
        return false;
    }
    if (lines->first > lines->second) {
        page->changed_top = page->changed_bottom = 0;
        return true;
    }
    render_lines(frame, page->image, lines->first, lines->second);
    page->changed_top = lines->first;
    page->changed_bottom = lines->second + 1;
    take_text();
    return true;
}

// Renders the frame the follower shows; true when the picture changed,
// with the band of rows that did (the canvas redraws only those).
bool take_picture(const VideoState& frame) {
    page->shown_blink = blink_phase(frame);
    render_frame(frame, page->rendered);
    const RgbaImage& now = page->rendered;
    const RgbaImage& before = page->image;
    if (now.width != before.width || now.height != before.height) {
        page->changed_top = 0;
        page->changed_bottom = now.height;
    } else {
        const auto row_bytes = static_cast<std::ptrdiff_t>(now.width) * 4;
        const auto same_row = [&](int y) {
            const auto from = now.pixels.begin() + y * row_bytes;
            return std::equal(from, from + row_bytes, before.pixels.begin() + y * row_bytes);
        };
        int top = 0;
        while (top < now.height && same_row(top)) {
            ++top;
        }
        if (top == now.height) {
            return false;
        }
        int bottom = now.height;
        while (bottom > top && same_row(bottom - 1)) {
            --bottom;
        }
        page->changed_top = top;
        page->changed_bottom = bottom;
    }
    std::swap(page->rendered, page->image);
    take_text();
    return true;
}

} // namespace

} // namespace vorlane

using namespace vorlane;

extern "C" {

// One animation frame of the page: 1 when the picture changed (the canvas
// is to be drawn from vorlane_picture()), else 0.
EMSCRIPTEN_KEEPALIVE int vorlane_frame() {
    if (page == nullptr) {
        return 0;
    }
    Follower& follower = page->follower;
    follower.keep_up(std::chrono::steady_clock::now());
    switch (follower.look()) {
    case Follower::Look::new_frame:
        if (!follower.had_previous() || blink_phase(follower.shown()) != page->shown_blink ||
            !same_picture_source(follower.shown(), follower.previous())) {
            if (follower.had_previous() &&
                take_changed_lines(follower.shown(), follower.previous())) {
                return page->changed_bottom > page->changed_top ? 1 : 0;
            }
            return take_picture(follower.shown()) ? 1 : 0;
        }
        return 0;
    case Follower::Look::same:
        if (blink_phase(follower.shown()) != page->shown_blink) {
            return take_picture(follower.shown()) ? 1 : 0;
        }
        return 0;
    case Follower::Look::none:
        return 0;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vorlane_picture() {
    return page->image.pixels.data();
}
EMSCRIPTEN_KEEPALIVE int vorlane_picture_width() {
    return page->image.width;
}
EMSCRIPTEN_KEEPALIVE int vorlane_picture_height() {
    return page->image.height;
}
// The rows of the picture that changed with the last vorlane_frame().
EMSCRIPTEN_KEEPALIVE int vorlane_picture_changed_top() {
    return page->changed_top;
}
EMSCRIPTEN_KEEPALIVE int vorlane_picture_changed_bottom() {
    return page->changed_bottom;
}

// The screen as text: 1 once when it changed since the last call; then
// vorlane_text() is its 25 lines (UTF-8, each ended by LF; empty for a
// screen of graphics) and vorlane_cells() its 4000 bytes of cells.
EMSCRIPTEN_KEEPALIVE int vorlane_text_changed() {
    if (page == nullptr || !page->text_changed) {
        return 0;
    }
    page->text_changed = false;
    return 1;
}
EMSCRIPTEN_KEEPALIVE const char* vorlane_text() {
    return page->text.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vorlane_cells() {
    return page->cells.data();
}
EMSCRIPTEN_KEEPALIVE int vorlane_graphics() {
    return page != nullptr && page->graphics ? 1 : 0;
}

// Whether the magazine rests in a loop that waits for a key, and how many
// times it has come to rest (for the keys the page types for a link).
EMSCRIPTEN_KEEPALIVE int vorlane_resting() {
    return page != nullptr && page->host.resting() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double vorlane_rests() {
    return page == nullptr ? 0 : static_cast<double>(page->host.rests());
}

// Milliseconds the page may wait before its next look: 0 for the next
// animation frame; less than 0 for none until the machine steps (the page
// is told) or a key comes.
EMSCRIPTEN_KEEPALIVE double vorlane_idle_ms() {
    if (page == nullptr) {
        return -1;
    }
    const auto now = std::chrono::steady_clock::now();
    const std::optional<std::uint64_t> blink = page->follower.us_until_blink(true);
    const auto until = page->follower.idle_until(now, blink);
    if (until <= now) {
        return 0;
    }
    // Nothing blinks: the picture changes only once the machine steps, and
    // the machine tells the page when it does.
    if (!blink) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(until - now).count();
}

// A key of the page (KeyboardEvent.code and its modifiers): 1 when the page
// is to take it from the browser.
EMSCRIPTEN_KEEPALIVE int vorlane_key(const char* code, int down, int ctrl, int alt, int shift,
                                     int repeat) {
    const PageKeyTranslation t =
        translate_page_key(PageKey{down != 0, code, ctrl != 0, alt != 0, shift != 0, repeat != 0});
    if (page != nullptr) {
        page->follower.deliver(t.events);
    }
    return t.taken ? 1 : 0;
}

// The card's next `frames` samples (16-bit mono at the page's audio rate),
// the music player's ticks among them.
EMSCRIPTEN_KEEPALIVE const std::int16_t* vorlane_audio(int frames) {
    const auto count = static_cast<std::size_t>(std::clamp(frames, 0, longest_audio_frames));
    page->output->fill(page->samples.data(), count);
    return page->samples.data();
}

// Whether the card may sound: music plays, a voice still sounds, or it was
// written since the last call. The page stops its audio while this is 0.
EMSCRIPTEN_KEEPALIVE int vorlane_audio_busy() {
    if (page == nullptr || !page->chip) {
        return 0;
    }
    const std::uint64_t writes = page->chip->writes();
    const bool written = writes != page->writes_seen;
    page->writes_seen = writes;
    if (written || page->output->bell_sounding() || page->output->bell_waiting()) {
        return 1;
    }
    const Opl2::AudioLock lock = page->chip->lock_audio();
    return page->machine.music.playing || !lock.chip().silent() ? 1 : 0;
}

// The magazine's files changed since the page last saved them.
EMSCRIPTEN_KEEPALIVE double vorlane_disk_changes() {
    return page == nullptr ? 0 : static_cast<double>(page->machine.dos.disk_changes);
}

// The page is being left: the run ends as Ctrl-Break ends it.
EMSCRIPTEN_KEEPALIVE void vorlane_stop() {
    if (page != nullptr) {
        page->follower.stop();
    }
}

} // extern "C"

namespace vorlane {

int run_page(Machine& machine, ProgramEntry entry) {
    // Files the magazine writes are the user's to read again (the page's C
    // library starts with every permission masked).
    ::umask(022);
    page = new Page(machine);
    machine.profile.directory = page_folder;
    // The sound card plays into the page's audio, which the browser starts
    // at the reader's first click or key; until then the card plays unheard.
    const int rate = EM_ASM_INT({ return Module.vorlaneSampleRate || 48000; });
    page->chip = std::make_unique<Opl2>(rate);
    page->output = std::make_unique<SoundOutput>(*page->chip);
    Opl2& chip = *page->chip;
    machine.adlib.sink = [&chip](std::uint8_t reg, std::uint8_t value) { chip.write(reg, value); };
    machine.adlib.chip = &chip;
    page->host.set_bell([](BellSource) {
        page->output->ring_bell();
        EM_ASM({ Module.vorlaneBell&& Module.vorlaneBell(); });
    });
    const int status = page->follower.run_here(
        entry, [] { EM_ASM({ Module.vorlaneStepped&& Module.vorlaneStepped(); }); });
    EM_ASM({ Module.vorlaneEnded&& Module.vorlaneEnded($0); }, status);
    return status;
}

} // namespace vorlane
