#pragma once

#include <string>
#include <string_view>

#include "settings/system_calls.h"

namespace settings {

// Writes Key=Value in Section of the profile file at Path, and never half-writes it. The
// text's rules, the steps and what each system call's failure does: settings/README.md.
// - Does: the key's value replaced in place, or the key added at the end of its section, or
//   the section at the end of the file (made if missing); every other byte stays. A value
//   equal to the stored one writes nothing.
// - Does: the new content goes to a temporary file beside the file, flushed and renamed over
//   it; the file keeps its permission bits and, where this program may, its user and group.
// - Fails (false): a name or value that would not be found again as written, a text not of
//   single bytes, a link the kernel would not follow, a file or folder that cannot be
//   written, a failed call to the system but for those the table tolerates. The file is then
//   the old one, or the new one where only the folder's flush after the rename failed.
bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value) noexcept;

// The same, through the given calls to the system.
bool WriteProfileString(SystemCalls& System, const std::string& Path, std::string_view Section,
                        std::string_view Key, std::string_view Value) noexcept;

// Makes a write past the process's file-size limit fail (and the call return false) instead
// of ending the process with SIGXFSZ. Called once at start-up, before any thread runs.
void SurviveFileSizeLimit();

}  // namespace settings
