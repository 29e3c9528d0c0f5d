#include "frontends/sdl/presenter.h"

#include <cstring>
#include <type_traits>

#include "frontends/sdl/picture_layout.h"
#include "platform/real_time_host.h"

namespace vorlane {

namespace {

template <typename T> bool same_bytes(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool same_image(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The cursor shows in every other run of 8 frames, blinking attributes in
// every other run of 16.
constexpr std::uint64_t blink_frames = 8;

} // namespace

// Member by member, since padding between them may differ.
bool same_picture_source(const VideoState& a, const VideoState& b) {
    return a.text == b.text && a.graphics == b.graphics && a.dac == b.dac && a.font == b.font &&
           same_bytes(a.sequencer, b.sequencer) && same_bytes(a.crtc, b.crtc) &&
           same_bytes(a.attribute, b.attribute) && same_bytes(a.misc, b.misc) &&
           a.pel_mask == b.pel_mask;
}

std::uint64_t blink_phase(const VideoState& state) {
    if (state.attribute.graphics) {
        return 0;
    }
    const bool cursor_on = (state.crtc.regs[Crtc::cursor_start] & 0x20) == 0;
    if (!cursor_on && !state.attribute.blink) {
        return 0;
    }
    return frame_at(state.machine_us) / blink_frames;
}

Presenter::Presenter(SDL_Window* window, bool aspect)
    : aspect_(aspect), taken_(std::make_unique<VideoState>()),
      shown_(std::make_unique<VideoState>()) {
    renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) {
        renderer_.reset(SDL_CreateRenderer(window, -1, 0));
    }
}

void Presenter::present(Machine& machine, RealTimeHost& host, std::chrono::microseconds patience) {
    if (host.capture_frame(machine, *taken_, patience)) {
        const std::uint64_t blink = blink_phase(*taken_);
        const bool changed =
            !have_shown_ || blink != shown_blink_ || !same_picture_source(*taken_, *shown_);
        if (changed) {
            std::swap(taken_, shown_);
            have_shown_ = true;
            shown_blink_ = blink;
            render_frame(*shown_, rendered_);
            if (!same_image(rendered_, image_)) {
                std::swap(rendered_, image_);
                dirty_ = true;
            }
        }
    }
    if (dirty_ && image_.width > 0) {
        draw();
        dirty_ = false;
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
