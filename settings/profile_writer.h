#pragma once

#include <string>
#include <string_view>

#include "settings/system_calls.h"

namespace settings {

// Writes one key of a profile file of sections and keys, as the program's settings need:
// the file is created when missing; section and key names match regardless of letter case
// and of spaces around them; an existing key gets the new value in its place, a new key goes
// after the last non-blank line of its section, a new section (with its key) at the end of
// the file. Lines split as Windows' reader splits them: at LF, and at CR where no LF follows
// in the rest of the file. Every other line stays byte for byte, with its own line end; the
// lines added end like the file's first line ("\r\n" or "\n"; "\n" in a new file or one
// with no line end yet), except among lines split at CR, where they end at CR so that the
// lines before them stay apart. A UTF-8 byte-order mark is kept. Names and the value end at their
// first NUL, as zero-terminated strings do. A value equal to the stored one leaves the file
// untouched.
//
// The file is read once, through a bounded buffer, whatever its size. It is never
// half-written: the new content goes to a temporary file in the same folder, which is
// flushed and renamed over the old one, keeping its permission bits and, where this
// program may, its user and its group. A symbolic link is written through to its target, as
// the kernel follows links where protected_symlinks is on: another user's link in a sticky
// folder that everyone may write (as /tmp) is not followed, unless the folder is that user's.
// Writers of one file take turns under a lock, which is never a link, and the temporary
// files killed writers left are removed by the next one; only regular files are removed.
//
// Returns false, with the file as it was, when a link on the way is not followed, the file
// or its folder cannot be written (permission bits that allow no writing count as read-only
// for every user), the disk is full or the file-size limit reached, memory runs out, the
// file is not a single-byte text (a UTF-16 or UTF-32 byte-order mark, or a NUL on a line up
// to and including the key's), or a name or the value could not be found again as
// written: a line break anywhere, "]" in the section name, "=" in the key name or "[" or ";"
// at its start. Any other call to the system that fails fails the write too, with the file
// as it was; but for the flush of the folder after the rename, which leaves the new file that
// may not last. Without failing the write, a call that a signal interrupts is made again, the
// lock that cannot be had leaves the write unlocked, and leftovers that cannot be removed
// stay.
bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value) noexcept;

// The same, through the given calls to the system.
bool WriteProfileString(SystemCalls& System, const std::string& Path, std::string_view Section,
                        std::string_view Key, std::string_view Value) noexcept;

// Makes a write past the process's file-size limit fail (and the call return false) instead
// of ending the process with SIGXFSZ. Called once at start-up, before any thread runs.
void SurviveFileSizeLimit();

}  // namespace settings
