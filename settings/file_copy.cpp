#include "settings/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/system_call.h"

namespace settings {

using platform::Retried;
using platform::ThrowSystemError;

namespace {

constexpr std::size_t BufferSize = std::size_t{64} * 1024;
constexpr std::size_t KernelStep = std::size_t{1} << 30;
constexpr Offset ToTheEnd = std::numeric_limits<Offset>::max();

// Whether copy_file_range failed because it cannot copy between these two files, which a
// copy through a buffer still can.
bool KernelCannotCopy(int Error) {
  return Error == EXDEV || Error == EINVAL || Error == ENOSYS || Error == EOPNOTSUPP;
}

// Copies one step at a time, by the kernel until it cannot copy between the files, then
// through a buffer.
class Copier {
 public:
  Copier(SystemCalls& System, int In, int Out) : system_(System), in_(In), out_(Out) {}

  // Copies up to Want bytes from From on; 0 only at In's end.
  std::size_t Step(Offset From, Offset Want) {
    if (byKernel_) {
      auto position = static_cast<off_t>(From);
      ssize_t const count = Retried([&] {
        return system_.CopyRange(in_, position, out_, std::min<Offset>(Want, KernelStep));
      });
      if (count >= 0) return static_cast<std::size_t>(count);
      if (!KernelCannotCopy(errno)) ThrowSystemError("copy");
      byKernel_ = false;
      buffer_.resize(BufferSize);
    }
    std::size_t const count =
        FileSource(system_, in_).Read(From, buffer_.data(), std::min<Offset>(Want, buffer_.size()));
    WriteAll(system_, out_, std::string_view(buffer_.data(), count));
    return count;
  }

 private:
  SystemCalls& system_;
  int in_;
  int out_;
  bool byKernel_ = true;
  std::vector<char> buffer_;
};

}  // namespace

std::size_t FileSource::Read(Offset From, char* Buffer, std::size_t Size) {
  if (file_ < 0) return 0;
  ssize_t const count =
      Retried([&] { return system_.ReadAt(file_, Buffer, Size, static_cast<off_t>(From)); });
  if (count < 0) ThrowSystemError("read");
  return static_cast<std::size_t>(count);
}

void WriteAll(SystemCalls& System, int File, std::string_view Bytes) {
  while (!Bytes.empty()) {
    ssize_t const count = Retried([&] { return System.Write(File, Bytes.data(), Bytes.size()); });
    if (count < 0) ThrowSystemError("write");
    // A write that takes none of the bytes sets no errno: as a full disk, the usual reading.
    if (count == 0) ThrowSystemError(ENOSPC, "write");
    Bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

void CopyBytes(SystemCalls& System, int In, int Out, Offset From, std::optional<Offset> To) {
  Copier copier(System, In, Out);
  while (!To || From < *To) {
    std::size_t const count = copier.Step(From, To ? *To - From : ToTheEnd);
    if (count == 0) break;
    From += count;
  }
  if (To && From < *To) throw std::runtime_error("the file shrank while it was copied");
}

}  // namespace settings
