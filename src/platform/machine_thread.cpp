/*
 * Runs the program on its own thread and keeps its exit status or exception for the caller to
 * collect after joining.
 */
#include "platform/machine_thread.h"

#ifdef __linux__
#include <pthread.h>
#endif

#include "platform/real_time_host.h"

namespace vorlane {

namespace {

// The thread's name as tools that list threads show it (Linux).
void name_this_thread(const char* name) {
#ifdef __linux__
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

} // namespace

MachineThread::MachineThread(Machine& machine, ProgramEntry entry, RealTimeHost& host,
                             std::function<void()> on_end) {
    thread_ = std::thread([this, &machine, entry, &host, on_end = std::move(on_end)] {
        name_this_thread("machine");
        try {
            status_ = run_program(machine, entry);
        } catch (...) {
            // An exception leaving the thread function would terminate the process.
            failure_ = std::current_exception();
        }
        host.run_ended();
        // Set before on_end, so the thread it wakes finds the outcome already stored.
        ended_ = true;
        on_end();
    });
}

MachineThread::~MachineThread() {
    join();
}

void MachineThread::join() {
    // False after the first join, so the destructor may follow an explicit join().
    if (thread_.joinable()) {
        thread_.join();
    }
}

int MachineThread::result() const {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return status_;
}

} // namespace vorlane
