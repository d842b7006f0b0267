/*
 * Sends each beep through one replaceable function pointer; while it is null, Beep does nothing.
 */
#include "platform/beep.h"

#include <utility>

namespace platform {
namespace {
BeepSound beepSound = nullptr;
}  // namespace

void Beep() {
  if (beepSound != nullptr) beepSound();
}

BeepSound SetBeepSound(BeepSound Sound) { return std::exchange(beepSound, Sound); }

}  // namespace platform
