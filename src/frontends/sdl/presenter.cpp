#include "frontends/sdl/presenter.h"

#include <SDL_hints.h>
#include <SDL_video.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "frontends/sdl/picture_layout.h"
#include "platform/follower.h"

namespace vorlane {

namespace {

// Whether an OpenGL renderer's driver draws on the processor (Mesa's
// llvmpipe and softpipe, or another software rasteriser).
bool rasterises_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int gl_renderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) {
        return false;
    }
    const unsigned char* name = get_string(gl_renderer);
    if (name == nullptr) {
        return false;
    }
    const std::string_view driver(reinterpret_cast<const char*>(name));
    return driver.find("llvmpipe") != std::string_view::npos ||
           driver.find("softpipe") != std::string_view::npos ||
           driver.find("Software") != std::string_view::npos;
}

// Whether a graphics processor can draw for this process: Linux's DRM makes
// a render node for each one (/dev/dri/renderD128 …). Without one, the
// graphics library could only draw on the processor, so it is not loaded
// at all: SDL's own drawing into the window costs less, in time and memory.
bool graphics_processor_present() {
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

// The first and last lines in which two images of one size differ; empty
// when they are the same.
std::optional<std::pair<int, int>> changed_lines(const RgbaImage& a, const RgbaImage& b) {
    const auto line_bytes = static_cast<std::size_t>(a.width) * 4;
    const auto line_differs = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * line_bytes;
        return std::memcmp(a.pixels.data() + at, b.pixels.data() + at, line_bytes) != 0;
    };
    int first = 0;
    while (first < a.height && !line_differs(first)) {
        ++first;
    }
    if (first == a.height) {
        return std::nullopt;
    }
    int last = a.height - 1;
    while (!line_differs(last)) {
        --last;
    }
    return std::pair{first, last};
}

} // namespace

Presenter::Presenter(SDL_Window* window, bool aspect) : aspect_(aspect) {
    // A renderer the user chose (SDL_RENDER_DRIVER) is tried as it is.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (chosen || graphics_processor_present()) {
        renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
        if (!renderer_) {
            renderer_.reset(SDL_CreateRenderer(window, -1, 0));
        }
    }
    if (!chosen && (!renderer_ || rasterises_in_software(renderer_.get()))) {
        // Without a graphics processor (a virtual display, a remote one) the
        // graphics library draws each frame on the processor, several times
        // dearer than SDL's own drawing into the window.
        renderer_.reset();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    SDL_RendererInfo info{};
    keeps_picture_ = renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                     (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void Presenter::present(Follower& follower) {
    const Follower::Look look = follower.look();
    if (look == Follower::Look::same) {
        // The machine has not moved since (it waits for a key, or has
        // ended): only the blinking goes on.
        const VideoState& shown = follower.shown();
        const std::uint64_t blink = blink_phase(shown);
        if (blink != shown_blink_ && (blink ^ shown_blink_) == cursor_phase && image_.width > 0) {
            // Only the cursor blinked: its row is drawn again, and nothing else.
            const auto [first, last] = cursor_lines(decode_display(shown));
            render_lines(shown, image_, first, last);
            shown_blink_ = blink;
            mark_changed(first, last);
        } else if (blink != shown_blink_) {
            take_new_picture(shown, blink);
        }
    } else if (look == Follower::Look::new_frame) {
        const VideoState& shown = follower.shown();
        const std::uint64_t blink = blink_phase(shown);
        if (!follower.had_previous() || blink != shown_blink_ ||
            !same_picture_source(shown, follower.previous())) {
            take_new_picture(shown, blink);
        }
    }
    if ((redraw_all_ || changed_first_ >= 0) && image_.width > 0) {
        draw();
        redraw_all_ = false;
        changed_first_ = -1;
        changed_last_ = -1;
    }
}

// Renders the frame; the window is drawn again only if the picture
// differs, and then, where it can, only in the lines that changed.
void Presenter::take_new_picture(const VideoState& frame, std::uint64_t blink) {
    shown_blink_ = blink;
    render_frame(frame, rendered_);
    if (rendered_.width != image_.width || rendered_.height != image_.height) {
        std::swap(rendered_, image_);
        redraw_all_ = true;
        return;
    }
    const auto changed = changed_lines(rendered_, image_);
    if (!changed) {
        return;
    }
    std::swap(rendered_, image_);
    mark_changed(changed->first, changed->second);
}

void Presenter::mark_changed(int first, int last) {
    if (first > last) {
        return;
    }
    changed_first_ = changed_first_ < 0 ? first : std::min(changed_first_, first);
    changed_last_ = std::max(changed_last_, last);
}

bool Presenter::ensure_texture(TextureHandle& texture, int width, int height, int access,
                               SDL_ScaleMode mode) {
    int w = 0;
    int h = 0;
    if (texture && SDL_QueryTexture(texture.get(), nullptr, nullptr, &w, &h) == 0 && w == width &&
        h == height) {
        return true;
    }
    texture.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, access, width, height));
    if (!texture) {
        return false;
    }
    SDL_SetTextureScaleMode(texture.get(), mode);
    return true;
}

// The picture goes up by whole factors with nearest pixels; when that does
// not meet the rectangle exactly (4:3, or a window smaller than the
// picture), a smooth last step takes it there.
void Presenter::draw() {
    const PixelSize picture{image_.width, image_.height};
    if (!ensure_texture(picture_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING,
                        SDL_ScaleModeNearest)) {
        return;
    }
    PixelSize output{};
    SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
    const PixelRect rect = place_picture(output, picture, aspect_);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    const PixelSize factor = sharp_prescale(picture, rect);
    const PixelSize enlarged{picture.width * factor.width, picture.height * factor.height};
    const bool exact = enlarged.width == rect.width && enlarged.height == rect.height;
    const int pitch = picture.width * 4;

    // SDL's own drawing keeps the window's picture from one present to the
    // next: a change of a few lines (the clock, a blink) is copied alone.
    if (!redraw_all_ && keeps_picture_ && exact && changed_first_ >= 0) {
        const SDL_Rect lines{0, changed_first_, picture.width, changed_last_ - changed_first_ + 1};
        SDL_UpdateTexture(picture_.get(), &lines,
                          image_.pixels.data() + static_cast<std::size_t>(changed_first_) *
                                                     static_cast<std::size_t>(pitch),
                          pitch);
        const SDL_Rect onto{rect.x, rect.y + lines.y * factor.height, rect.width,
                            lines.h * factor.height};
        SDL_RenderCopy(renderer_.get(), picture_.get(), &lines, &onto);
        SDL_RenderPresent(renderer_.get());
        return;
    }

    SDL_UpdateTexture(picture_.get(), nullptr, image_.pixels.data(), pitch);
    SDL_Texture* source = picture_.get();
    if (!exact && SDL_RenderTargetSupported(renderer_.get()) &&
        ensure_texture(prescaled_, enlarged.width, enlarged.height, SDL_TEXTUREACCESS_TARGET,
                       SDL_ScaleModeLinear) &&
        SDL_SetRenderTarget(renderer_.get(), prescaled_.get()) == 0) {
        SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        source = prescaled_.get();
    }
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), source, nullptr, &target);
    SDL_RenderPresent(renderer_.get());
}

} // namespace vorlane
