/*
 * Linux: a SIGHUP handler only sets a sig_atomic_t flag, which sessionEnding reports.
 */
#include "platform/session_end.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t hungUp = 0;

void noteHangUp(int) {
    hungUp = 1;
}

}  // namespace

void watchSessionEnd(void (*)()) {
    hungUp = 0;
    struct sigaction action = {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool sessionEnding() {
    return hungUp != 0;
}
