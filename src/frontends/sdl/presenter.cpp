#include "frontends/sdl/presenter.h"

#include <SDL_hints.h>
#include <SDL_video.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "frontends/sdl/picture_layout.h"
#include "platform/real_time_host.h"

namespace vorlane {

namespace {

template <typename T> bool same_bytes(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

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

bool same_image(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The cursor shows in every other run of 8 frames, blinking attributes in
// every other run of 16.
constexpr std::uint64_t blink_frames = 8;

// The cells of text memory the screen can show: 26 rows (a preset row scan
// brings part of a 26th in) of 80 from the display start, a row apart by
// the CRTC offset, wrapping at the end of the 16384 cells.
constexpr std::size_t text_cells = 0x4000;
constexpr std::size_t shown_rows = 26;
constexpr std::size_t shown_columns = 80;

std::size_t row_stride(const VideoState& state) {
    return static_cast<std::size_t>(state.crtc.regs[Crtc::offset]) * 2;
}

bool blinking_cell_shown(const VideoState& state) {
    const std::size_t start = state.crtc.start_address() % text_cells;
    for (std::size_t row = 0; row < shown_rows; ++row) {
        for (std::size_t column = 0; column < shown_columns; ++column) {
            const std::size_t cell = (start + row * row_stride(state) + column) % text_cells;
            if ((state.text[cell * 2 + 1] & 0x80) != 0) {
                return true;
            }
        }
    }
    return false;
}

// On (bit 5 of the start line clear), with a start line inside the cell,
// and at a cell the screen shows.
bool cursor_shown(const VideoState& state) {
    const auto& regs = state.crtc.regs;
    const int cell_height = (regs[Crtc::max_scan_line] & 0x1F) + 1;
    const int first = regs[Crtc::cursor_start] & 0x1F;
    const int last = std::min(regs[Crtc::cursor_end] & 0x1F, cell_height - 1);
    if ((regs[Crtc::cursor_start] & 0x20) != 0 || first > last) {
        return false;
    }
    const std::size_t start = state.crtc.start_address() % text_cells;
    const std::size_t from_start =
        (state.crtc.cursor_location() % text_cells + text_cells - start) % text_cells;
    const std::size_t stride = row_stride(state);
    if (stride == 0) {
        return from_start < shown_columns;
    }
    return from_start / stride < shown_rows && from_start % stride < shown_columns;
}

} // namespace

// Member by member, since padding between them may differ.
bool same_picture_source(const VideoState& a, const VideoState& b) {
    return a.text == b.text && a.graphics == b.graphics && a.dac == b.dac && a.font == b.font &&
           same_bytes(a.sequencer, b.sequencer) && same_bytes(a.crtc, b.crtc) &&
           same_bytes(a.attribute, b.attribute) && same_bytes(a.misc, b.misc) &&
           a.pel_mask == b.pel_mask;
}

bool something_blinks(const VideoState& state) {
    if (state.attribute.graphics) {
        return false;
    }
    return (state.attribute.blink && blinking_cell_shown(state)) || cursor_shown(state);
}

std::uint64_t blink_phase(const VideoState& state) {
    return something_blinks(state) ? frame_at(state.machine_us) / blink_frames : 0;
}

Presenter::Presenter(SDL_Window* window, bool aspect)
    : aspect_(aspect), taken_(std::make_unique<VideoState>()),
      shown_(std::make_unique<VideoState>()) {
    renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) {
        renderer_.reset(SDL_CreateRenderer(window, -1, 0));
    }
    if (renderer_ && rasterises_in_software(renderer_.get())) {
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
    const std::uint64_t next_phase = frame_at(now) / blink_frames + 1;
    const std::uint64_t at =
        vga_timing::time_of_scan_line(next_phase * blink_frames * vga_timing::lines_per_frame);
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
