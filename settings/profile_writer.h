#pragma once

#include <string>
#include <string_view>

namespace settings {

// Writes one key of a profile file of sections and keys, as the program's settings need:
// the file is created when missing; section and key names match regardless of letter case
// and of spaces around them; an existing key gets the new value in its place, a new key goes
// after the last non-blank line of its section, a new section (with its key) at the end of
// the file. Every other line stays byte for byte, with its own line end; new lines end with
// "\n". The value is written as it is; a value equal to the stored one leaves the file
// untouched.
//
// The file is never half-written: the new content goes to a temporary file in the same
// folder, which is flushed and renamed over the old one, keeping its permission bits; a
// symbolic link is written through to its target. Writers of one folder take turns under
// a lock. Returns false, with the file as it was, when the file or its folder cannot be
// written (permission bits that allow no writing count as read-only for every user), the
// disk is full, or a name or the value holds a line break.
bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value);

}  // namespace settings
