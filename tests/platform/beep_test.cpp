#include "platform/beep.h"

#include <gtest/gtest.h>

namespace {

int firstSounds = 0;
int secondSounds = 0;
void FirstSound() { ++firstSounds; }
void SecondSound() { ++secondSounds; }

// Each sound installed in turn is the one Beep() makes, and is handed back by the install that
// replaces it; with none installed, Beep() makes no sound and fails nothing.
TEST(BeepSound, TheInstalledSoundIsTheOneBeepMakesAndIsHandedBackWhenReplaced) {
  EXPECT_EQ(platform::SetBeepSound(&FirstSound), nullptr);
  platform::Beep();
  EXPECT_EQ(firstSounds, 1);
  EXPECT_EQ(platform::SetBeepSound(&SecondSound), &FirstSound);
  platform::Beep();
  platform::Beep();
  EXPECT_EQ(firstSounds, 1);
  EXPECT_EQ(secondSounds, 2);
  EXPECT_EQ(platform::SetBeepSound(nullptr), &SecondSound);
  platform::Beep();
  EXPECT_EQ(firstSounds + secondSounds, 3);
}

}  // namespace
