// The inspection bin memory of the run.
#include "src/stock/choices/inspection_bin_memory.h"

#include <cstdio>
#include <string>

#include "src/common/general_text.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Holds one batch, product and bin for the whole run; each store replaces the one before. Both
// routines test the setting first and, with it off, answer as if nothing had been remembered.
struct Remembered {
  std::string batch, product, bin;
};

Remembered& memory() {
  static Remembered remembered;
  return remembered;
}

bool memory_on() { return SysKeyYes("STBININSPA", "00") != 0; }

bool same_batch(const char* batch, const char* product) {
  // Both sides are brought to the same width, so padded and unpadded texts match. Before the first
  // store the memory is empty, which not even a blank batch matches.
  return memory().batch == fit_text(batch, 10) && memory().product == fit_text(product, 20);
}

}  // namespace

int InspectionBinRecall(int mode, const char* batch, const char* product, char* bin) {
  if (!memory_on()) return 0;
  if (mode == 0) {
    memory() = {fit_text(batch, 10), fit_text(product, 20), fit_text(bin, 10)};
    return 1;
  }
  if (!same_batch(batch, product)) return 0;
  std::snprintf(bin, 11, "%s", memory().bin.c_str());
  return 1;
}

int InspectionBinNewBatch(const char* batch, const char* product) {
  if (!memory_on()) return 1;
  if (same_batch(batch, product)) return 0;
  memory().batch = fit_text(batch, 10);
  memory().product = fit_text(product, 20);
  return 1;
}
