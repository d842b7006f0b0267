/*
 * Turns SIGTERM and SIGHUP into an event of Qt's loop. Blocked signals stay pending until the
 * signalfd reads them, and the notifier on it then ends the loop. Both functions take the same
 * set, so what is blocked is what is read.
 */
#include "platform/session_end.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/signal_mask.h"

namespace platform {
namespace {

sigset_t SessionEndSignals() {
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGHUP);
  return endSignals;
}

}  // namespace

void BlockSessionEndSignals() { ChangeSignalMask(SIG_BLOCK, SessionEndSignals()); }

void EndLoopOnSessionEnd(QObject* Parent) {
  sigset_t const endSignals = SessionEndSignals();
  int const descriptor = signalfd(-1, &endSignals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor < 0) {
    // Without a descriptor to read them from, the signals' default action ends the process.
    ChangeSignalMask(SIG_UNBLOCK, endSignals);
    return;
  }
  auto* const notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, Parent);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [descriptor] {
    signalfd_siginfo info;
    // Reads until nothing is pending, which SFD_NONBLOCK makes a failed read rather than a wait
    // that would hang the loop.
    while (read(descriptor, &info, sizeof info) == sizeof info) {
    }
    QCoreApplication::exit(0);
  });
}

}  // namespace platform
