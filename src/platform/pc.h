// The PC as magazine code reaches it: ports, interrupts, memory, the
// program's exit machinery and the trace. Everything acts on machine().
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/program.h"
#include "platform/registers.h"

namespace vorlane {

std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);
void port_outw(std::uint16_t port, std::uint16_t value); // index low, data high
void intr(std::uint8_t number, Registers& r);

std::uint8_t peek8(std::uint16_t segment, std::uint16_t offset);
std::uint16_t peek16(std::uint16_t segment, std::uint16_t offset);
void poke8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
void poke16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
std::span<std::uint8_t> memory_span(std::uint16_t segment, std::uint16_t offset,
                                    std::uint32_t length);

// The exit machinery of the run time.
[[noreturn]] void halt(std::uint16_t code);
[[noreturn]] void run_error(std::uint16_t code);
ExitProcedure exit_proc();
void set_exit_proc(ExitProcedure procedure);
std::uint16_t exit_code();
void set_exit_code(std::uint16_t code);
bool error_pending();       // a fatal error is the reason for ending
std::uint16_t error_code(); // its code
void clear_error();

void trace_event(std::string_view event);

} // namespace vorlane
