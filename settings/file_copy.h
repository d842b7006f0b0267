#pragma once

#include <optional>
#include <string_view>

#include "settings/profile_text.h"
#include "settings/system_calls.h"

namespace settings {

// A file's bytes, read through its descriptor; one below zero reads as an empty file.
class FileSource : public ByteSource {
 public:
  FileSource(SystemCalls& System, int File) : system_(System), file_(File) {}
  std::size_t Read(Offset From, char* Buffer, std::size_t Size) override;

 private:
  SystemCalls& system_;
  int file_;
};

void WriteAll(SystemCalls& System, int File, std::string_view Bytes);

// Copies bytes [From, To) of In, or from From to its end, to Out: by the kernel where it can
// copy between the two files itself, else through a bounded buffer. Throws when In ends
// before To.
void CopyBytes(SystemCalls& System, int In, int Out, Offset From, std::optional<Offset> To);

}  // namespace settings
