// Filling one segment of a nominal code.
#include "src/purchasing/coding/code_segments.h"

#include <cstring>
#include <string>

#include "src/nominal/nominal_mask.h"

void fill_code_segment(int n, char* code, const char* text) {
  if (!text || !code) return;
  char* segment = code;
  for (int skipped = 1; skipped < n && *segment; ++skipped) {
    char* dash = std::strchr(segment, '-');
    // A code with fewer than n segments ends at its terminator here, so length is 0 and nothing is
    // filled.
    segment = dash ? dash + 1 : segment + std::strlen(segment);
  }
  const std::size_t length = std::strcspn(segment, "-");
  // The copy stops at the dash, which keeps the fill out of the next segment.
  std::string part(segment, length);
  nominal_mask_fill(part.data(), text);
  std::memcpy(segment, part.data(), length);
}
