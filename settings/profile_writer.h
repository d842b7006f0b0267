#pragma once

#include <string>
#include <string_view>

#include "settings/system_calls.h"

namespace settings {

// Writes one key of a profile file of sections and keys, as the program's settings need.
//
// Does, to the text:
// - Names match regardless of letter case and of spaces around them. Names and the value end
//   at their first NUL, as zero-terminated strings do.
// - An existing key gets the new value in its place; a new key goes after the last non-blank
//   line of its section; a new section (with its key) at the end of the file (made if missing).
// - Lines split as Windows' reader splits them: at LF, and at CR where no LF follows in the
//   rest of the file. Every other line stays byte for byte, with its own line end; a UTF-8
//   byte-order mark is kept.
// - The lines added end like the file's first line ("\r\n" or "\n"; "\n" in a new file or one
//   with no line end yet), but at CR among lines split at CR, so that those stay apart.
// - A value equal to the stored one leaves the file untouched.
//
// Does, to the file:
// - Reads it once, through a bounded buffer, whatever its size.
// - Never half-writes it: the new content goes to a temporary file in the same folder, which is
//   flushed and renamed over the old one, keeping its permission bits and, where this program
//   may, its user and its group.
// - Writes through a symbolic link to its target, as the kernel follows links where
//   protected_symlinks is on: another user's link in a sticky folder that everyone may write
//   (as /tmp) is not followed, unless the folder is that user's.
// - Takes turns with other writers of the file under a lock, which is never a link; the
//   temporary files killed writers left are removed by the next one (regular files only).
//
// Fails (returns false, the file as it was) where:
// - a link on the way is not followed;
// - the file or its folder cannot be written (permission bits that allow no writing count as
//   read-only for every user), the disk is full or the file-size limit reached;
// - memory runs out, or the file shrinks while it is copied;
// - the file is not a single-byte text: a UTF-16 or UTF-32 byte-order mark, or a NUL on a
//   line up to and including the key's;
// - a name or the value could not be found again as written: a line break anywhere, "]" in
//   the section name, "=" in the key name or "[" or ";" at its start;
// - a call to the system fails, as the table below says.
//
// The calls, in their order, and what the failure of one does to the write. A call that a
// signal interrupts is made again, but for the temporary file's close (closed all the same).
//   step                      calls                          its failure
//   the path, link by link    openat, fstatat, fstat,        fails the write
//                             readlinkat
//   the folder and the file   fstat, faccessat, fstatat      fails it; a missing file is new
//   the lock                  openat, flock                  tolerated: the write is unlocked
//   killed writers' files,    fstatat, unlinkat, openat,     tolerated: the files stay
//     with the lock held      fdopendir, readdir, closedir
//   the old file              openat, fstat, pread           fails it; missing at the open: new
//   the temporary file        openat                         fails it; EEXIST: another name
//   its content               copy_file_range, write,        fails it; copy_file_range's EXDEV,
//                             pread (through a buffer)       EINVAL, ENOSYS, EOPNOTSUPP: by buffer
//   its user, group, mode     fstat, fchown, fchmod          fails it; fchown's EPERM, EINVAL:
//                                                            the writer's own user or group stays
//   its place                 fsync, close, renameat         fails it
//   the folder's flush        openat, fsync                  fails it, with the new file, which
//                                                            may not last; the open's EACCES,
//                                                            the fsync's EINVAL: nothing to flush
//   any other descriptor      close                          tolerated: nothing written is lost
// The tolerated rows are the calls the writer marks so (ToleratedCalls, system_calls.h).
bool WriteProfileString(const std::string& Path, std::string_view Section, std::string_view Key,
                        std::string_view Value) noexcept;

// The same, through the given calls to the system.
bool WriteProfileString(SystemCalls& System, const std::string& Path, std::string_view Section,
                        std::string_view Key, std::string_view Value) noexcept;

// Makes a write past the process's file-size limit fail (and the call return false) instead
// of ending the process with SIGXFSZ. Called once at start-up, before any thread runs.
void SurviveFileSizeLimit();

}  // namespace settings
