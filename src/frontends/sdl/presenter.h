// The window's picture: frames of the screen taken from the machine at the
// host's refresh, rendered and shown only when they changed, sharp and
// centred on black.
//
// Threads: the main thread only.
#pragma once

#include <SDL_render.h>

#include <cstdint>

#include "frontends/sdl/sdl_handles.h"
#include "platform/display_view.h"
#include "platform/render/renderer.h"
#include "platform/vga.h"

namespace vorlane {

class Follower;

class Presenter {
  public:
    Presenter(SDL_Window* window, bool aspect);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    bool ok() const { return renderer_ != nullptr; }

    // One refresh of the host: a look at the machine, and when its frame
    // looks different from the one shown (or the window needs it) the frame
    // rendered and shown.
    void present(Follower& follower);
    // The window changed (size, exposure, full screen): draw again.
    void redraw() { redraw_all_ = true; }

  private:
    void take_new_picture(const VideoState& frame, std::uint64_t blink);
    void mark_changed(int first, int last); // lines of image_ to draw
    void draw();
    bool ensure_texture(TextureHandle& texture, int width, int height, int access,
                        SDL_ScaleMode mode);

    bool aspect_;
    RendererHandle renderer_;       // destroyed after its textures
    TextureHandle picture_;         // the rendered frame
    TextureHandle prescaled_;       // the frame enlarged by whole factors
    std::uint64_t shown_blink_ = 0; // the blink phase the picture shows
    RgbaImage image_;               // the picture on the screen
    RgbaImage rendered_;            // a new rendering, kept only when it differs
    bool redraw_all_ = true;        // the whole window is to be drawn
    int changed_first_ = -1;        // the lines of image_ not yet drawn; -1: none
    int changed_last_ = -1;
    bool keeps_picture_ = false; // the renderer draws into the window's own memory (SDL's drawing)
};

} // namespace vorlane
