/*
 * Clears leftovers in two passes that share one check for a regular file. The locked writer's
 * temporary has a name known from the target's, so it goes first and needs no listing. The
 * unlocked writers' are found by matching the folder's entries, which takes a folder that can be
 * read.
 */
#include "settings/leftovers.h"

#include <memory>

#include "platform/system_call.h"
#include "settings/descriptor.h"
#include "settings/writer_names.h"

namespace settings {

using platform::Retried;

namespace {

void RemoveIfRegularFile(SystemCalls& System, int Folder, const char* Name) {
  struct stat status = {};
  if (Retried([&] { return System.StatusAt(Folder, Name, status); }) == 0 &&
      S_ISREG(status.st_mode)) {
    Retried([&] { return System.UnlinkAt(Folder, Name); });
  }
}

// The folder listed, which unlike the lock needs read permission on it.
DIR* OpenListing(SystemCalls& System, const Target& File) {
  Descriptor folder(System, OpenFolderForReading(System, File));
  if (folder.Get() < 0) return nullptr;
  // Where this fails, the descriptor still owns the folder and closes it; on success it must let
  // go, or the folder would be closed twice.
  DIR* const listing = System.OpenListing(folder.Get());
  if (listing != nullptr) folder.Release();  // the listing closes it
  return listing;
}

}  // namespace

void RemoveLeftovers(SystemCalls& System, const Target& File) {
  ToleratedCalls const tolerated(System);
  WriterNames const names(File.Name());
  RemoveIfRegularFile(System, File.Folder(), names.LockedTemporary().c_str());
  auto close = [&System](DIR* Listing) { System.CloseListing(Listing); };
  std::unique_ptr<DIR, decltype(close)> const listing(OpenListing(System, File), close);
  if (!listing) return;
  while (const dirent* entry = System.NextEntry(listing.get())) {
    if (names.IsUnlockedTemporary(entry->d_name)) {
      RemoveIfRegularFile(System, dirfd(listing.get()), entry->d_name);
    }
  }
}

}  // namespace settings
