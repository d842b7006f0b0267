#pragma once

#include <sys/stat.h>

#include <optional>

#include "settings/link_walk.h"
#include "settings/profile_text.h"
#include "settings/system_calls.h"

namespace settings {

// Replaces the file with the old one (Old, or none below zero) and the change.
// - does: writes them into a temporary file in its folder, flushes it to the disk, renames it
//   over the file, then flushes the folder so that the rename lasts too;
// - the replacement takes the old file's permission bits and, where this writer may, its user
//   and group; a new file takes the umask's;
// - throws when any step fails, with the temporary file removed: the file is the old one, or
//   the new one where only the folder's flush failed.
void ReplaceFile(SystemCalls& System, const Target& File, int Old,
                 const std::optional<struct stat>& OldStatus, const Change& Change, bool Locked);

}  // namespace settings
