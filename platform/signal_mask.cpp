/*
 * Changes the calling thread's mask and throws the error pthread_sigmask returns, as it leaves
 * errno alone.
 */
#include "platform/signal_mask.h"

#include <pthread.h>

#include "platform/system_call.h"

namespace platform {

void ChangeSignalMask(int How, const sigset_t& Signals) {
  int const error = pthread_sigmask(How, &Signals, nullptr);
  if (error != 0) ThrowSystemError(error, "pthread_sigmask");
}

}  // namespace platform
