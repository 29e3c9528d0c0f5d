#include "frontends/sdl/presenter.h"

#include <SDL_hints.h>
#include <SDL_video.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "frontends/sdl/picture_layout.h"
#include "platform/real_time_host.h"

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

bool same_image(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace

bool something_blinks(const VideoState& state) {
    const DisplayView view = decode_display(state);
    return view.cursor.on_screen || view.blinking_cells;
}

std::uint64_t blink_phase(const VideoState& state) {
    return something_blinks(state) ? vga_timing::frame_at(state.machine_us) / blink_step_frames : 0;
}

Presenter::Presenter(SDL_Window* window, bool aspect)
    : aspect_(aspect), taken_(std::make_unique<VideoState>()),
      shown_(std::make_unique<VideoState>()) {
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
}

void Presenter::present(Machine& machine, RealTimeHost& host, std::chrono::microseconds patience) {
    if (have_shown_ && shown_settled_ && host.steps() == shown_step_) {
        // The machine has not moved since (it waits for a key, or has
        // ended): only the blinking goes on.
        shown_->machine_us = host.elapsed_us();
        const std::uint64_t blink = blink_phase(*shown_);
        if (blink != shown_blink_) {
            take_new_picture(*shown_, blink);
        }
    } else if (const RealTimeHost::Capture capture = host.capture_frame(machine, *taken_, patience);
               capture.taken) {
        const std::uint64_t blink = blink_phase(*taken_);
        const bool changed =
            !have_shown_ || blink != shown_blink_ || !same_picture_source(*taken_, *shown_);
        std::swap(taken_, shown_);
        have_shown_ = true;
        shown_step_ = capture.step;
        shown_settled_ = capture.settled;
        if (changed) {
            take_new_picture(*shown_, blink);
        }
    }
    if (dirty_ && image_.width > 0) {
        draw();
        dirty_ = false;
    }
}

bool Presenter::still(const RealTimeHost& host) const {
    return have_shown_ && shown_settled_ && host.steps() == shown_step_;
}

std::optional<std::uint64_t> Presenter::us_until_blink(const RealTimeHost& host) const {
    if (!have_shown_ || !something_blinks(*shown_)) {
        return std::nullopt;
    }
    const std::uint64_t now = host.elapsed_us();
    const std::uint64_t at = next_blink_step_us(now);
    return at > now ? at - now : 0;
}

// Renders the frame; the window is drawn again only if the picture differs.
void Presenter::take_new_picture(const VideoState& frame, std::uint64_t blink) {
    shown_blink_ = blink;
    render_frame(frame, rendered_);
    if (!same_image(rendered_, image_)) {
        std::swap(rendered_, image_);
        dirty_ = true;
    }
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
    SDL_UpdateTexture(picture_.get(), nullptr, image_.pixels.data(), picture.width * 4);

    PixelSize output{};
    SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
    const PixelRect rect = place_picture(output, picture, aspect_);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    const PixelSize factor = sharp_prescale(picture, rect);
    const PixelSize enlarged{picture.width * factor.width, picture.height * factor.height};
    SDL_Texture* source = picture_.get();
    const bool exact = enlarged.width == rect.width && enlarged.height == rect.height;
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
