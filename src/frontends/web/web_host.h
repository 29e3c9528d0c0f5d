// The real clock in a web page: the machine runs on the page's own thread,
// and where a thread of its own would sleep (a delay, a wait for a key, a
// nap between retraces) it gives the page back to the browser until then
// (emscripten's Asyncify unwinds the magazine's stack and winds it again),
// so the page draws, plays and takes keys meanwhile. A key or the power
// switch wakes a machine that waits for a key at once.
//
// Threads: one, the page's.
#pragma once

#include "platform/real_time_host.h"

namespace vorlane {

class WebHost : public RealTimeHost {
  public:
    // A long effect paced by the retrace naps from its first refresh: a
    // page whose thread spins draws nothing and takes no key.
    WebHost() : RealTimeHost(0) {}

  protected:
    void sleep_until(Clock::time_point target) override;
    void wait_for_key(Machine& machine, Clock::time_point deadline) override;
    void wait_for_key(Machine& machine) override;
    void woke_machine() override;

  private:
    bool last_wait_rested_ = false; // the wait before was a rest (a quiet poll, a key read)
};

} // namespace vorlane
