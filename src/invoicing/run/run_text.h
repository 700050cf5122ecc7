// A small text helper of the invoice run: the NUL-terminated texts of the
// run state.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace run_text {

// Copies the text into a NUL-terminated buffer, cut to fit.
template <std::size_t N>
void copy(char (&destination)[N], const std::string& text) {
  std::snprintf(destination, N, "%s", text.c_str());
}

}  // namespace run_text
