#pragma once

#include "Picture.h"

namespace kelvara {

// 8-bit RGB, unfiltered, best compression, no optional chunks. On failure no partial file is left,
// and not even a crash leaves one under this name.
[[nodiscard]] bool SavePng(const Picture& picture, const std::string& path);

} // namespace kelvara
