#pragma once

#include "settings/link_walk.h"
#include "settings/system_calls.h"

namespace settings {

// Removes the temporary files killed writes left beside the file. Only a writer holding the
// lock may: no other writer holds the lock's temporary file then, and a writer without the
// lock writes only where no lock can be had at all. Leftovers are regular files: whatever
// else bears their name is not the writers' own. A folder that cannot be listed keeps the
// unlocked writers' leftovers; whatever cannot be removed stays for a later write. Its calls
// are all tolerated.
void RemoveLeftovers(SystemCalls& System, const Target& File);

}  // namespace settings
