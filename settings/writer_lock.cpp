/*
 * Opens the lock file beside the settings file, creating it if absent, then locks its descriptor;
 * if either step fails, Held() stays false.
 */
#include "settings/writer_lock.h"

#include <fcntl.h>

#include "platform/system_call.h"
#include "settings/writer_names.h"

namespace settings {

using platform::Retried;

namespace {

constexpr mode_t LockMode = 0666;  // less the umask, as any new file

int OpenLock(SystemCalls& System, const Target& File) {
  // Config.ini gives .Config.ini.lock.
  std::string const name = WriterNames(File.Name()).Lock();
  ToleratedCalls const tolerated(System);
  return Retried([&] {
    // O_NOFOLLOW makes a link fail the open; O_NONBLOCK opens a pipe without waiting for a writer.
    return System.OpenAt(File.Folder(), name.c_str(),
                         O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, LockMode);
  });
}

}  // namespace

WriterLock::WriterLock(SystemCalls& System, const Target& File)
    : file_(System, OpenLock(System, File)) {
  if (file_.Get() < 0) return;
  ToleratedCalls const tolerated(System);
  held_ = Retried([&] { return System.Lock(file_.Get()); }) == 0;
}

}  // namespace settings
