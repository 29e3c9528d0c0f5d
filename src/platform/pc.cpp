/*
 * Gives magazine code plain functions for the PC, each passing its call to the one machine()
 * object. Ports and interrupts go to the machine itself, peeks and pokes to its memory, and the
 * exit functions read and set its program state. Nothing is kept here, so whatever one call
 * changes the next one sees.
 */
#include "platform/pc.h"

#include "platform/machine.h"

namespace vorlane {

std::uint8_t port_in(std::uint16_t port) {
    return machine().in(port);
}
void port_out(std::uint16_t port, std::uint8_t value) {
    machine().out(port, value);
}
void port_outw(std::uint16_t port, std::uint16_t value) {
    machine().outw(port, value);
}
void intr(std::uint8_t number, Registers& r) {
    machine().intr(number, r);
}

std::uint8_t peek8(std::uint16_t segment, std::uint16_t offset) {
    return machine().memory.read8(segment, offset);
}
std::uint16_t peek16(std::uint16_t segment, std::uint16_t offset) {
    return machine().memory.read16(segment, offset);
}
void poke8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    machine().memory.write8(segment, offset, value);
}
void poke16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    machine().memory.write16(segment, offset, value);
}
std::span<std::uint8_t> memory_span(std::uint16_t segment, std::uint16_t offset,
                                    std::uint32_t length) {
    return machine().memory.span(segment, offset, length);
}

void halt(std::uint16_t code) {
    // Unwinds the caller's stack, running destructors on the way. The exit code in the program
    // state is not set here; the code travels in the exception.
    throw ProgramHalt{code};
}
void run_error(std::uint16_t code) {
    throw RunTimeError{code};
}
ExitProcedure exit_proc() {
    return machine().program.exit_proc;
}
void set_exit_proc(ExitProcedure procedure) {
    // Overwrites the pointer without chaining: a caller that wants the earlier procedure kept must
    // fetch it with exit_proc() first.
    machine().program.exit_proc = procedure;
}
std::uint16_t exit_code() {
    return machine().program.exit_code;
}
void set_exit_code(std::uint16_t code) {
    machine().program.exit_code = code;
}
bool error_pending() {
    return machine().program.error_pending;
}
std::uint16_t error_code() {
    return machine().program.error_code;
}
void clear_error() {
    // Only the flag is dropped; error_code and exit_code keep their values.
    machine().program.error_pending = false;
}

void trace_event(std::string_view event) {
    machine().trace_event(event);
}

} // namespace vorlane
