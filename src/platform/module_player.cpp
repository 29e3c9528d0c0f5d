#include "platform/module_player.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/opl2.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace vorlane {

namespace {

// The F-numbers of the notes C# to C of one block (RAD's octave runs from C#).
constexpr std::array<std::uint16_t, 12> NoteFrequencies{0x16B, 0x181, 0x198, 0x1B0, 0x1CA, 0x1E5,
                                                        0x202, 0x220, 0x241, 0x263, 0x287, 0x2AE};
// A slide that leaves this range moves into the next block.
constexpr std::uint16_t lowest_frequency = 0x156;
constexpr std::uint16_t highest_frequency = 0x2AE;
constexpr std::uint16_t block_span = highest_frequency - lowest_frequency;
constexpr std::uint8_t highest_octave = 7;

// The chip's registers, by the offset added to a slot or a channel.
constexpr std::uint8_t test_register = 0x01;
constexpr std::uint8_t waveform_select = 0x20;
constexpr std::uint8_t keyboard_split = 0x08;
constexpr std::uint8_t rhythm_register = 0xBD;
constexpr std::uint8_t slot_flags = 0x20;    // + slot: tremolo, vibrato, sustain, KSR, multiple
constexpr std::uint8_t slot_level = 0x40;    // + slot: key scale level, total level
constexpr std::uint8_t slot_attack = 0x60;   // + slot: attack, decay
constexpr std::uint8_t slot_sustain = 0x80;  // + slot: sustain level, release
constexpr std::uint8_t slot_wave = 0xE0;     // + slot: waveform
constexpr std::uint8_t frequency_low = 0xA0; // + channel
constexpr std::uint8_t key_block = 0xB0;     // + channel: key on (bit 5), block, F-number bits 8-9
constexpr std::uint8_t connection = 0xC0;    // + channel: output, feedback, connection
constexpr std::uint8_t key_on_bit = 0x20;
constexpr std::uint8_t level_mask = 0x3F;
constexpr std::uint8_t key_scale_mask = 0xC0;
// Both outputs on, as the RAD player writes every channel's connection register.
constexpr std::uint8_t both_outputs = 0x30;
constexpr std::uint8_t first_cleared = 0x20;
constexpr std::uint8_t last_cleared = 0xF5;

constexpr int full_volume = 64;  // an instrument's volume and the master volume
constexpr int volume_scale = 64; // volumes are 64ths

// Key flags of a voice: a key-on waiting for the next note, a key-off
// waiting, the key down.
constexpr std::uint8_t key_on_waiting = 1;
constexpr std::uint8_t key_off_waiting = 2;
constexpr std::uint8_t key_down = 4;

// Effects of RAD 1.0, with their parameter 0-99.
constexpr std::uint8_t effect_portamento_up = 0x1;
constexpr std::uint8_t effect_portamento_down = 0x2;
constexpr std::uint8_t effect_tone_slide = 0x3;
constexpr std::uint8_t effect_tone_volume_slide = 0x5;
constexpr std::uint8_t effect_volume_slide = 0xA;
constexpr std::uint8_t effect_set_volume = 0xC;
constexpr std::uint8_t effect_line_jump = 0xD;
constexpr std::uint8_t effect_set_speed = 0xF;
constexpr int volume_slide_down_from = 50; // 50-99 slide the volume up by param - 50

// 50 Hz ticks against the slow timer's 18.2 Hz: 91 of every 250.
constexpr int slow_timer_share = 91;
constexpr int slow_timer_whole = 250;

// The modulator slot of a channel (its carrier is 3 further on).
std::uint8_t modulator_slot(int channel) {
    return static_cast<std::uint8_t>((channel / 3) * 8 + channel % 3);
}

std::uint8_t carrier_slot(int channel) {
    return static_cast<std::uint8_t>(modulator_slot(channel) + 3);
}

std::uint8_t channel_register(std::uint8_t base, int channel) {
    return static_cast<std::uint8_t>(base + channel);
}

// An operator's five registers from the instrument bytes: op 0 the carrier,
// op 1 the modulator.
struct OperatorBytes {
    std::uint8_t flags, level, attack, sustain, wave;
};

OperatorBytes operator_bytes(const RadInstrumentRegisters& r, int op) {
    if (op == 0) {
        return {r[carrier_20], r[carrier_40], r[carrier_60], r[carrier_80], r[carrier_e0]};
    }
    return {r[modulator_20], r[modulator_40], r[modulator_60], r[modulator_80], r[modulator_e0]};
}

bool additive(const RadInstrumentRegisters& r) {
    return (r[feedback_c0] & 0x01) != 0;
}

// The carrier sounds always; the modulator too when the connection is additive.
bool is_carrier(const RadInstrumentRegisters& r, int op) {
    return op == 0 || additive(r);
}

std::uint8_t slot_of(int channel, int op) {
    return op == 0 ? carrier_slot(channel) : modulator_slot(channel);
}

} // namespace

void RadReplay::set(const ChipWrite& write, std::uint8_t reg, std::uint8_t value) {
    registers_[reg] = value;
    write(reg, value);
}

// Every register from 20h to F5h cleared, attack, decay, sustain level and
// release at their fastest (60h-9Fh FFh) so that what sounded dies away;
// waveform select on, no keyboard split, no rhythm mode.
void RadReplay::clear_chip(const ChipWrite& write) {
    for (int reg = first_cleared; reg <= last_cleared; ++reg) {
        const bool envelope = reg >= slot_attack && reg < frequency_low;
        set(write, static_cast<std::uint8_t>(reg), envelope ? 0xFF : 0x00);
    }
    set(write, test_register, waveform_select);
    set(write, keyboard_split, 0);
    set(write, rhythm_register, 0);
}

void RadReplay::start(std::span<const std::uint8_t> module, const ChipWrite& write) {
    module_ = module;
    layout_ = read_rad_layout(module);
    instruments_ = {};
    for (const RadInstrument& instrument : layout_.instruments) {
        instruments_[static_cast<std::size_t>(instrument.number - 1)] = instrument.registers;
    }
    voices_ = {};
    registers_.fill(0xFF);
    clear_chip(write);
    speed_ = static_cast<std::uint8_t>(layout_.initial_speed());
    speed_count_ = 1;
    orders_seen_ = {};
    looped_ = false;
    order_ = 0;
    line_ = 0;
    slow_timer_sum_ = 0;
    enter_order();
}

void RadReplay::stop(const ChipWrite& write) {
    *this = RadReplay{};
    clear_chip(write);
}

void RadReplay::timer_tick(const ChipWrite& write) {
    if (!layout_.slow_timer()) {
        tick(write);
        return;
    }
    slow_timer_sum_ += slow_timer_share;
    if (slow_timer_sum_ >= slow_timer_whole) {
        slow_timer_sum_ -= slow_timer_whole;
        tick(write);
    }
}

void RadReplay::tick(const ChipWrite& write) {
    if (!started()) {
        return;
    }
    play_line(write);
    for (int channel = 0; channel < rad_channels; ++channel) {
        continue_slides(write, channel);
    }
}

// The pattern of the current order entry; a jump entry moves to the entry
// it names. Past the end of the list the song starts again at entry 0.
void RadReplay::enter_order() {
    const auto& orders = layout_.order_list;
    track_ = 0;
    if (orders.empty()) {
        return;
    }
    if (order_ >= static_cast<int>(orders.size())) {
        order_ = 0;
    }
    std::uint8_t pattern = orders[static_cast<std::size_t>(order_)];
    if ((pattern & rad_order_jump) != 0) {
        order_ = pattern & ~rad_order_jump;
        if (order_ >= static_cast<int>(orders.size())) {
            order_ = 0;
        }
        pattern = orders[static_cast<std::size_t>(order_)] & ~rad_order_jump;
    }
    auto& seen = orders_seen_[static_cast<std::size_t>(order_)];
    looped_ = looped_ || seen;
    seen = true;
    if (pattern < rad_max_patterns) {
        track_ = layout_.pattern_offsets[pattern];
    }
}

// Moves the pattern position to the first line at or after `target`.
void RadReplay::skip_to_line(int target) {
    while (track_ != 0 && track_ < module_.size()) {
        const std::uint8_t line_byte = module_[track_];
        if ((line_byte & 0x7F) >= target) {
            return;
        }
        if ((line_byte & rad_last_entry) != 0) {
            break;
        }
        ++track_;
        bool last = false;
        while (!last) {
            RadEvent skipped;
            if (!unpack_rad_entry(module_, track_, skipped, last)) {
                track_ = 0;
                return;
            }
        }
    }
    track_ = 0;
}

void RadReplay::play_line(const ChipWrite& write) {
    if (--speed_count_ > 0) {
        return;
    }
    speed_count_ = speed_;
    for (Voice& voice : voices_) {
        voice.slides.portamento = 0;
        voice.slides.volume_slide = 0;
        voice.slides.tone_direction = 0;
    }
    line_jump_ = -1;
    if (track_ != 0 && track_ < module_.size() && (module_[track_] & 0x7F) <= line_) {
        const std::uint8_t line_byte = module_[track_++];
        bool last = false;
        while (!last) {
            RadEvent event;
            if (!unpack_rad_entry(module_, track_, event, last)) {
                track_ = 0;
                break;
            }
            if (event.channel < rad_channels) {
                play_event(write, event);
            }
        }
        if ((line_byte & rad_last_entry) != 0) {
            track_ = 0;
        }
    }
    ++line_;
    if (line_ >= rad_lines || line_jump_ >= 0) {
        line_ = line_jump_ >= 0 ? line_jump_ : 0;
        ++order_;
        enter_order();
        if (line_ > 0) {
            skip_to_line(line_);
        }
    }
}

void RadReplay::play_event(const ChipWrite& write, const RadEvent& event) {
    const int channel = event.channel;
    Voice& voice = voices_[channel];
    Slides& slides = voice.slides;
    // A tone slide's note is where the slide goes: nothing is played.
    if (event.effect == effect_tone_slide) {
        if (event.note >= 1 && event.note <= 12) {
            slides.tone_target_octave = event.octave;
            slides.tone_target_frequency = NoteFrequencies[event.note - 1];
        }
        if (event.param != 0) {
            slides.tone_speed = event.param;
        }
        start_tone_slide(channel);
        return;
    }
    if (event.instrument > 0) {
        voice.instrument = event.instrument;
        load_instrument(write, channel);
        voice.key_flags |= key_off_waiting | key_on_waiting;
    }
    if (event.note > 0) {
        if (event.note == key_off_note) {
            voice.key_flags |= key_off_waiting;
        }
        play_note(write, channel, event.note, event.octave);
    }
    switch (event.effect) {
    case effect_set_volume:
        set_volume(write, channel, event.param);
        break;
    case effect_set_speed:
        speed_ = event.param;
        speed_count_ = event.param;
        break;
    case effect_portamento_up:
        slides.portamento = static_cast<std::int8_t>(event.param);
        break;
    case effect_portamento_down:
        slides.portamento = static_cast<std::int8_t>(-static_cast<std::int8_t>(event.param));
        break;
    case effect_tone_volume_slide:
    case effect_volume_slide: {
        auto amount = static_cast<std::int8_t>(event.param);
        if (amount >= volume_slide_down_from) {
            amount = static_cast<std::int8_t>(-(amount - volume_slide_down_from));
        }
        slides.volume_slide = amount;
        // The tone slide goes on; its parameter, when given, is its new speed.
        if (event.effect == effect_tone_volume_slide) {
            if (event.param != 0) {
                slides.tone_speed = event.param;
            }
            start_tone_slide(channel);
        }
        break;
    }
    case effect_line_jump:
        if (event.param < rad_lines) {
            line_jump_ = event.param;
        }
        break;
    default:
        break;
    }
}

void RadReplay::load_instrument(const ChipWrite& write, int channel) {
    Voice& voice = voices_[channel];
    const RadInstrumentRegisters& r = instruments_[static_cast<std::size_t>(voice.instrument - 1)];
    voice.volume = full_volume;
    set(write, channel_register(connection, channel),
        static_cast<std::uint8_t>(both_outputs | (r[feedback_c0] & 0x0F)));
    for (int op = 0; op < 2; ++op) {
        const OperatorBytes bytes = operator_bytes(r, op);
        const std::uint8_t slot = slot_of(channel, op);
        int loudness = ~bytes.level & level_mask;
        if (is_carrier(r, op)) {
            loudness = loudness * voice.volume / volume_scale * full_volume / volume_scale;
        }
        set(write, static_cast<std::uint8_t>(slot_flags + slot), bytes.flags);
        set(write, static_cast<std::uint8_t>(slot_level + slot),
            static_cast<std::uint8_t>((bytes.level & key_scale_mask) |
                                      ((loudness ^ level_mask) & level_mask)));
        set(write, static_cast<std::uint8_t>(slot_attack + slot), bytes.attack);
        set(write, static_cast<std::uint8_t>(slot_sustain + slot), bytes.sustain);
        set(write, static_cast<std::uint8_t>(slot_wave + slot), bytes.wave);
    }
}

void RadReplay::play_note(const ChipWrite& write, int channel, int note, int octave) {
    Voice& voice = voices_[channel];
    const std::uint8_t key = channel_register(key_block, channel);
    if ((voice.key_flags & key_off_waiting) != 0) {
        voice.key_flags &= static_cast<std::uint8_t>(~(key_off_waiting | key_down));
        set(write, key, static_cast<std::uint8_t>(registers_[key] & ~key_on_bit));
    }
    if (note > 12) {
        return;
    }
    const std::uint16_t frequency = NoteFrequencies[static_cast<std::size_t>(note - 1)];
    voice.frequency = frequency;
    voice.octave = static_cast<std::uint8_t>(octave);
    set(write, channel_register(frequency_low, channel),
        static_cast<std::uint8_t>(frequency & 0xFF));
    if ((voice.key_flags & key_on_waiting) != 0) {
        voice.key_flags = static_cast<std::uint8_t>((voice.key_flags & ~key_on_waiting) | key_down);
    }
    const std::uint8_t down = (voice.key_flags & key_down) != 0 ? key_on_bit : 0;
    set(write, key, static_cast<std::uint8_t>((frequency >> 8) | (octave << 2) | down));
}

void RadReplay::set_volume(const ChipWrite& write, int channel, int volume) {
    Voice& voice = voices_[channel];
    voice.volume = static_cast<std::uint8_t>(std::min(volume, full_volume));
    const int scaled = voice.volume * full_volume / volume_scale;
    if (voice.instrument == 0) {
        return;
    }
    const RadInstrumentRegisters& r = instruments_[static_cast<std::size_t>(voice.instrument - 1)];
    for (int op = 0; op < 2; ++op) {
        if (!is_carrier(r, op)) {
            continue;
        }
        const int loudness =
            ((operator_bytes(r, op).level & level_mask) ^ level_mask) * scaled / volume_scale;
        const auto reg = static_cast<std::uint8_t>(slot_level + slot_of(channel, op));
        set(write, reg,
            static_cast<std::uint8_t>((registers_[reg] & key_scale_mask) |
                                      (loudness ^ level_mask)));
    }
}

// Which way the tone slide goes from the note that sounds: none when it is
// already there.
void RadReplay::start_tone_slide(int channel) {
    Voice& voice = voices_[channel];
    Slides& slides = voice.slides;
    auto speed = static_cast<std::int8_t>(slides.tone_speed);
    if (speed > 0) {
        if (voice.octave > slides.tone_target_octave) {
            speed = static_cast<std::int8_t>(-speed);
        } else if (voice.octave == slides.tone_target_octave) {
            if (voice.frequency > slides.tone_target_frequency) {
                speed = static_cast<std::int8_t>(-speed);
            } else if (voice.frequency == slides.tone_target_frequency) {
                speed = 0;
            }
        }
    }
    slides.tone_direction = speed;
}

// Moves the voice's pitch by `amount` F-number steps, across blocks; a tone
// slide stops on its target.
void RadReplay::slide(const ChipWrite& write, int channel, int amount, bool to_target) {
    Voice& voice = voices_[channel];
    const Slides& slides = voice.slides;
    auto frequency = static_cast<std::uint16_t>(voice.frequency + amount);
    std::uint8_t octave = voice.octave;
    if (frequency < lowest_frequency) {
        if (octave > 0) {
            --octave;
            frequency = static_cast<std::uint16_t>(frequency + block_span);
        } else {
            frequency = lowest_frequency;
        }
    } else if (frequency > highest_frequency) {
        if (octave < highest_octave) {
            ++octave;
            frequency = static_cast<std::uint16_t>(frequency - block_span);
        } else {
            frequency = highest_frequency;
        }
    }
    if (to_target) {
        const bool reached =
            amount >= 0
                ? octave > slides.tone_target_octave || (octave == slides.tone_target_octave &&
                                                         frequency >= slides.tone_target_frequency)
                : octave < slides.tone_target_octave || (octave == slides.tone_target_octave &&
                                                         frequency <= slides.tone_target_frequency);
        if (reached) {
            frequency = slides.tone_target_frequency;
            octave = slides.tone_target_octave;
        }
    }
    voice.frequency = frequency;
    voice.octave = octave;
    const std::uint8_t key = channel_register(key_block, channel);
    set(write, channel_register(frequency_low, channel),
        static_cast<std::uint8_t>(frequency & 0xFF));
    set(write, key,
        static_cast<std::uint8_t>(((frequency >> 8) & 0x03) | (octave << 2) |
                                  (registers_[key] & 0xE0)));
}

void RadReplay::continue_slides(const ChipWrite& write, int channel) {
    Voice& voice = voices_[channel];
    const Slides& slides = voice.slides;
    if (slides.portamento != 0) {
        slide(write, channel, slides.portamento, false);
    }
    if (slides.volume_slide != 0) {
        auto volume = static_cast<std::int8_t>(voice.volume);
        volume = static_cast<std::int8_t>(volume - slides.volume_slide);
        set_volume(write, channel, std::max<int>(volume, 0));
    }
    if (slides.tone_direction != 0) {
        slide(write, channel, slides.tone_direction, true);
    }
}

// ---------------------------------------------------------------------------
// The service.

// One installation of the player on a machine (Machine::music). The tick
// hook in the chip holds it too, so a chip that outlives the machine's run
// still ticks an installation that exists.
struct ModuleInstallation {
    bool chip_found = false;               // the chip test's result
    std::span<const std::uint8_t> playing; // the module playing, empty when none; machine thread
    RadReplay replay;                      // guarded by the chip's audio lock
};

namespace {

// The installation of the running machine, or null when it has none.
ModuleInstallation* current() {
    return machine().music.installation.get();
}

// The chip the player drives now: the one the front end has put on the
// machine, when the chip test found one.
Opl2* driven_chip(const ModuleInstallation& inst) {
    return inst.chip_found ? machine().adlib.chip : nullptr;
}

// Runs `operation` with a writer to the driven chip under its audio lock, so
// that no tick runs in between; without the chip, with a writer to nowhere.
template <class Operation> void with_chip(const ModuleInstallation& inst, Operation operation) {
    if (Opl2* chip = driven_chip(inst)) {
        const Opl2::AudioLock lock = chip->lock_audio();
        operation(held_chip_write(lock.chip()));
    } else {
        operation(ChipWrite([](std::uint8_t, std::uint8_t) {}));
    }
}

void catch_up() {
    if (const auto& hook = machine().music.catch_up) {
        hook();
    }
}

// The one way music stops: the replay ended and the chip cleared.
void stop_and_silence(ModuleInstallation& inst) {
    catch_up();
    with_chip(inst, [&](const ChipWrite& write) {
        inst.replay.stop(write);
        inst.playing = {};
        machine().music.playing = false;
    });
}

void write_adlib(std::uint8_t reg, std::uint8_t value) {
    port_out(ports::adlib_address, reg);
    port_out(ports::adlib_data, value);
}

constexpr std::uint8_t timer1_count = 0x02;
constexpr std::uint8_t timer_control = 0x04;
constexpr std::uint8_t timers_masked = 0x60;
constexpr std::uint8_t flags_reset = 0x80;
constexpr std::uint8_t timer1_started = 0x21; // timer 1 running, timer 2 masked
constexpr std::uint8_t status_flags = 0xE0;
constexpr std::uint8_t timer1_expired = 0xC0; // interrupt and timer 1 flags
// The wait between the start of timer 1 and the test, well over the 80 us
// the timer runs: the run time's delay, so that it is machine time on a
// fast host too, where a hundred port reads can pass in less.
constexpr unsigned timer_wait_ms = 1;

void reset_adlib_timers() {
    write_adlib(timer_control, timers_masked);
    write_adlib(timer_control, flags_reset);
}

} // namespace

bool adlib_chip_present() {
    reset_adlib_timers();
    const std::uint8_t before = port_in(ports::adlib_status);
    write_adlib(timer1_count, 0xFF);
    write_adlib(timer_control, timer1_started);
    delay(timer_wait_ms);
    const std::uint8_t after = port_in(ports::adlib_status);
    reset_adlib_timers();
    return (before & status_flags) == 0 && (after & status_flags) == timer1_expired;
}

bool module_player_install() {
    Machine& m = machine();
    if (current() != nullptr) {
        return false;
    }
    auto inst = std::make_shared<ModuleInstallation>();
    inst->chip_found = adlib_chip_present();
    if (Opl2* chip = driven_chip(*inst)) {
        chip->set_tick(
            [inst](const Opl2::Held& held) { inst->replay.timer_tick(held_chip_write(held)); });
    }
    m.music.installation = std::move(inst);
    m.music.previous_exit_proc = exit_proc();
    set_exit_proc(module_player_exit_hook);
    return true;
}

bool module_player_chip_found() {
    const ModuleInstallation* inst = current();
    return inst != nullptr && inst->chip_found;
}

PlayResult module_player_play(std::span<const std::uint8_t> module) {
    ModuleInstallation* inst = current();
    if (inst == nullptr) {
        return PlayResult::not_installed;
    }
    if (!inst->chip_found) {
        return PlayResult::no_chip;
    }
    stop_and_silence(*inst);
    if (const PlayResult refused = module_check(module); refused != PlayResult::playing) {
        return refused;
    }
    with_chip(*inst, [&](const ChipWrite& write) {
        inst->replay.start(module, write);
        inst->playing = module;
        machine().music.playing = true;
    });
    return PlayResult::playing;
}

PlayResult module_check(std::span<const std::uint8_t> module) {
    if (module.size() < 4 ||
        !std::equal(module.begin(), module.begin() + 4, rad_signature.begin())) {
        return PlayResult::not_a_module;
    }
    if (module.size() <= rad_version_offset || module[rad_version_offset] != rad_version_1) {
        return PlayResult::not_version_1;
    }
    return PlayResult::playing;
}

void module_player_stop() {
    if (ModuleInstallation* inst = current()) {
        stop_and_silence(*inst);
    }
}

bool module_player_playing() {
    const ModuleInstallation* inst = current();
    return inst != nullptr && !inst->playing.empty();
}

void module_player_exit_hook() {
    ModulePlayerState& music = machine().music;
    if (ModuleInstallation* inst = current()) {
        trace_event("music exit");
        stop_and_silence(*inst);
        if (Opl2* chip = driven_chip(*inst)) {
            chip->set_tick({});
        }
    }
    music.installation.reset();
    set_exit_proc(music.previous_exit_proc);
}

void set_module_player_catch_up(Machine& machine, std::function<void()> catch_up) {
    machine.music.catch_up = std::move(catch_up);
}

ModulePlayerReport module_player_report(const Machine& machine) {
    const ModuleInstallation* inst = machine.music.installation.get();
    ModulePlayerReport report;
    report.installed = inst != nullptr;
    report.playing = inst != nullptr && !inst->playing.empty();
    if (report.playing) {
        const auto& known = machine.known_modules;
        const auto found =
            std::find_if(known.begin(), known.end(), [&](std::span<const std::uint8_t> module) {
                return module.data() == inst->playing.data() &&
                       module.size() == inst->playing.size();
            });
        report.module = found == known.end() ? 0 : static_cast<int>(found - known.begin()) + 1;
    }
    return report;
}

} // namespace vorlane
