// The commitment period a requisition carries of its own.
#include "src/purchasing/commitments/requisition_period.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/requisition_tables.h"
#include "src/purchasing/settings/po_settings.h"

namespace {

constexpr int poreqc_file = 1166;
constexpr std::size_t poreq_size = 595;
constexpr std::size_t poreq_xstruct_size = 371;
// Year and period are two characters each inside the 371-byte extension, at 365 and 368, so the
// last one read is at 369.
constexpr std::size_t year_offset = 365;
constexpr std::size_t period_offset = 368;

}  // namespace

// Fetches the requisition afresh by its number, as the two values are in the extension and not in
// the header passed in. Whenever the result is false, period is left as the caller had it.
bool requisition_commitment_period(const char* requisition_header, char* period) {
  int handle = -1;
  AOpen((std::string(load_po_settings()->po_data_dir) + "poreq.m").c_str(), nullptr, 0, &handle, 0, 0);
  if (handle < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%.10s", requisition_header + 9);
  char row[poreq_size] = {};
  char extension[poreq_xstruct_size] = {};
  FXSelect(poreq_file, poreqc_file);
  const bool found = readx(poreq_file, handle, "D", 1, key, 0, row, extension, 0, unsigned(poreq_size),
                           unsigned(poreq_xstruct_size)) != 0;
  // Closed before the result is looked at, so both returns below leave no table open.
  dbi_close(handle, 0);
  // Both texts are cut out even when no row was found; the buffer starts zeroed, and the found
  // test below discards them.
  const std::string year(extension + year_offset, 2), month(extension + period_offset, 2);
  if (!found || blank_text(year.c_str(), 2) || blank_text(month.c_str(), 2)) return false;
  // Year "25" and period "03" give "2503", four characters and the closing zero.
  std::snprintf(period, 5, "%s%s", year.c_str(), month.c_str());
  return true;
}
