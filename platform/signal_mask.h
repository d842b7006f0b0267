#pragma once

#include <csignal>

namespace platform {

// Blocks or unblocks Signals for the calling thread, as pthread_sigmask's How says (SIG_BLOCK,
// SIG_UNBLOCK, SIG_SETMASK). Throws std::system_error when the system refuses.
void ChangeSignalMask(int How, const sigset_t& Signals);

}  // namespace platform
