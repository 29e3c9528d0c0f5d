// The window's picture: frames of the screen taken from the machine at the
// host's refresh, rendered and shown only when they changed, sharp and
// centred on black.
//
// Threads: the main thread only.
#pragma once

#include <SDL_render.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "frontends/sdl/sdl_handles.h"
#include "platform/display_view.h"
#include "platform/render/renderer.h"
#include "platform/vga.h"

namespace vorlane {

class Machine;
class RealTimeHost;

// Whether the cursor or a blinking cell is on the screen.
bool something_blinks(const VideoState& state);

// Which phase of the blinking a frame shows: whether the cursor is lit and
// whether blinking cells are shown. Changes every 8 frames of the VGA's
// refresh while the cursor is on the screen, every 16 while only cells
// blink, never while nothing there blinks (graphics; the cursor off or off
// the screen, and no cell with attribute bit 7 or bright backgrounds
// instead of blinking).
std::uint64_t blink_phase(const VideoState& state);

class Presenter {
  public:
    Presenter(SDL_Window* window, bool aspect);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    bool ok() const { return renderer_ != nullptr; }

    // One refresh of the host: takes a frame, and when it looks different
    // from the one shown (or the window needs it) renders and shows it.
    void present(Machine& machine, RealTimeHost& host, std::chrono::microseconds patience);
    // The window changed (size, exposure, full screen): draw again.
    void redraw() { redraw_all_ = true; }

    // The picture shown is the machine's latest: it has not stepped since.
    bool still(const RealTimeHost& host) const;
    // The machine's step (RealTimeHost::steps) the picture shown was taken at.
    std::uint64_t shown_step() const { return shown_step_; }
    // While still: microseconds of machine time until the blinking changes
    // the picture; empty when nothing blinks.
    std::optional<std::uint64_t> us_until_blink(const RealTimeHost& host) const;

  private:
    void take_new_picture(const VideoState& frame, std::uint64_t blink);
    void mark_changed(int first, int last); // lines of image_ to draw
    void draw();
    bool ensure_texture(TextureHandle& texture, int width, int height, int access,
                        SDL_ScaleMode mode);

    bool aspect_;
    RendererHandle renderer_;           // destroyed after its textures
    TextureHandle picture_;             // the rendered frame
    TextureHandle prescaled_;           // the frame enlarged by whole factors
    std::unique_ptr<VideoState> taken_; // the frame just captured
    std::unique_ptr<VideoState> shown_; // the frame the picture was rendered from
    bool have_shown_ = false;
    std::uint64_t shown_blink_ = 0;
    std::uint64_t shown_step_ = 0; // the machine's steps when shown_ was taken
    bool shown_settled_ = false;   // shown_ stays right until the machine steps on
    RgbaImage image_;              // the picture on the screen
    RgbaImage rendered_;           // a new rendering, kept only when it differs
    bool redraw_all_ = true;       // the whole window is to be drawn
    int changed_first_ = -1;       // the lines of image_ not yet drawn; -1: none
    int changed_last_ = -1;
    bool keeps_picture_ = false; // the renderer draws into the window's own memory (SDL's drawing)
};

} // namespace vorlane
