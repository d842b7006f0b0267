#include "platform/beep.h"

namespace platform {
namespace {
std::uint64_t beepsMade = 0;
BeepSound beepSound = nullptr;
}  // namespace

void Beep() {
  ++beepsMade;
  if (beepSound != nullptr) beepSound();
}

std::uint64_t BeepCount() { return beepsMade; }

void SetBeepSound(BeepSound Sound) { beepSound = Sound; }

}  // namespace platform
