#pragma once

#include "settings/link_walk.h"
#include "settings/system_calls.h"

namespace settings {

// Removes the temporary files killed writes left beside the file.
// - needs: the lock (no other writer holds the lock's temporary file then; a writer without the
//   lock writes only where no lock can be had at all);
// - removes only regular files: whatever else bears their name is not the writers' own;
// - fails: never; a folder that cannot be listed keeps the unlocked writers' leftovers, and
//   what cannot be removed stays for a later write (its calls are all tolerated).
void RemoveLeftovers(SystemCalls& System, const Target& File);

}  // namespace settings
