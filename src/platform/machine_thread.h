// The program on a thread of its own, for the front ends on the real clock
// (the window, the terminal): the machine thread runs it and says when it
// has ended; its exit status, or what it threw, is handed back afterwards.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "platform/runner.h"

namespace vorlane {

class Machine;
class RealTimeHost;

class MachineThread {
  public:
    // Starts the program; `on_end` runs on the machine thread once it has
    // ended (to wake the thread that waits for it).
    MachineThread(Machine& machine, ProgramEntry entry, RealTimeHost& host,
                  std::function<void()> on_end);
    ~MachineThread();
    MachineThread(const MachineThread&) = delete;
    MachineThread& operator=(const MachineThread&) = delete;

    // Set once the program has ended.
    const std::atomic<bool>& ended() const { return ended_; }
    // Waits for the machine thread.
    void join();
    // After join(): the program's exit status, or what it threw, thrown again.
    int result() const;

  private:
    std::atomic<bool> ended_{false};
    int status_ = 0;             // written by the machine thread before ended_
    std::exception_ptr failure_; // likewise
    std::thread thread_;
};

} // namespace vorlane
