#pragma once

namespace platform {

// Whether a display to show windows on is configured.
bool HasDisplay();

}  // namespace platform
