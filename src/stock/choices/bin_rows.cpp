// Writing, completing and deleting the rows of one bin.
#include "src/stock/choices/bin_rows.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Keeps a bin row and its stkbinx1.m row in step. extension_of builds the index row's keys from
// the bin row and a zone, read_extension looks the stored row up by warehouse and bin, and the
// writers choose between rewriting and writing by what it finds. A new bin and a deletion change
// both rows inside one TransactionScope, which counts only once commit has been reached. Changes
// to stkbinx1.m go through the writing instance, so a row to be rewritten or deleted is first read
// with its lock through that same instance.
constexpr int kWrite = 2;  // the instance opened for writing

void bin_key(char* key, const char* warehouse, const char* bin) {
  // Both parts are cut and padded to full width: warehouse "01" and bin "A1" give "01A1" and eight
  // spaces. The 121 is the size of the callers' buffers.
  std::snprintf(key, 121, "%-2.2s%-10.10s", warehouse, bin);
}

// The index row's keys from the bin row and the zone.
stkbinx1_rec extension_of(const stkbin_rec& row, const char* zone) {
  // The keys have no separators, so each part must keep its fixed width or the parts after it
  // would shift.
  stkbinx1_rec x{};
  const std::string warehouse = fit_text(row.warehouse, 2), bin = fit_text(row.bin, 10),
                    priority = fit_text(row.priority, 4), zone_text = fit_text(zone, 6);
  std::snprintf(x.bin_key, sizeof x.bin_key, "%s%s", warehouse.c_str(), bin.c_str());
  std::snprintf(x.priority_key, sizeof x.priority_key, "%s%s%s", warehouse.c_str(), priority.c_str(), bin.c_str());
  std::snprintf(x.zone_key, sizeof x.zone_key, "%s%s%s%s", warehouse.c_str(), zone_text.c_str(), priority.c_str(),
                bin.c_str());
  std::snprintf(x.zone, sizeof x.zone, "%s", zone_text.c_str());
  return x;
}

bool read_extension(const stkbin_rec& row, int lock, stkbinx1_rec* x) {
  char key[121];
  bin_key(key, row.warehouse, row.bin);
  return FileRead(stkbinx1_file, lock ? kWrite : 1, "D", 1, key, lock, x, 0) != 0;
}

}  // namespace

bool WriteNewBin(int handle, const char* warehouse, const char* bin, stkbin_rec* row) {
  stkbin_rec fresh{};
  char key[121];
  bin_key(key, warehouse, bin);
  // Twelve characters fill the warehouse and run on into the bin, which relies on the two fields
  // lying side by side in the row.
  std::memcpy(fresh.warehouse, key, 12);
  stkbinx1_rec x = extension_of(fresh, "");
  {
    // The block ends the transaction before the locking reads below, so it is not open while the
    // operator types.
    TransactionScope together;
    if (!HandleFileWrite(stkbin_file, handle, &fresh, 0)) return false;
    if (UsingDA0771() && !row_changed(file_status(FileWrite(stkbinx1_file, kWrite, &x, 0)), "bin index row"))
      return false;
    if (!together.commit()) return false;
  }
  // Both rows held while the operator enters the new bin's details.
  if (UsingDA0771() && !read_extension(fresh, 1, &x)) return false;
  if (!HandleFileRead(stkbin_file, handle, "D", 1, key, 1, row, 0)) return false;
  // These defaults are set only in the caller's copy; the stored row still holds just its key
  // until the caller rewrites it.
  row->status[0] = 'E';
  std::memset(row->priority, ' ', sizeof row->priority);
  std::snprintf(row->alpha_code, sizeof row->alpha_code, "%10s", "");
  std::snprintf(row->description, sizeof row->description, "%20s", "");
  std::snprintf(row->analysis_a, sizeof row->analysis_a, "%10s", "");
  std::snprintf(row->analysis_b, sizeof row->analysis_b, "%10s", "");
  std::snprintf(row->analysis_c, sizeof row->analysis_c, "%10s", "");
  std::snprintf(row->volume_unit, sizeof row->volume_unit, "%4s", "");
  row->volume = 0;
  std::snprintf(row->blank_104, sizeof row->blank_104, "%48s", "");
  return true;
}

bool EnsureBinExtension(const stkbin_rec& row) {
  stkbinx1_rec x{};
  if (read_extension(row, 0, &x)) return true;
  // read_extension answers false both for a missing row and for a failed read; the error code
  // tells them apart, and only a missing row may be written.
  if (read_failed(*Geterrcode())) return false;
  x = extension_of(row, "");
  return row_changed(file_status(FileWrite(stkbinx1_file, kWrite, &x, 0)), "bin index row");
}

bool WriteBinExtension(const stkbin_rec& row, const char* zone) {
  stkbinx1_rec x = extension_of(row, zone);
  stkbinx1_rec stored{};
  // The stored row is read for its lock and to see that it exists; its contents are replaced whole
  // by x.
  if (read_extension(row, 1, &stored))
    return row_changed(file_status(FileRewrite(stkbinx1_file, kWrite, &x)), "bin index row");
  if (read_failed(*Geterrcode())) return false;
  return row_changed(file_status(FileWrite(stkbinx1_file, kWrite, &x, 0)), "bin index row");
}

std::string BinZone(const stkbin_rec& row) {
  stkbinx1_rec x{};
  return read_extension(row, 0, &x) ? fit_text(x.zone, 6) : fit_text("", 6);
}

bool DeleteBinRows(int handle, const stkbin_rec& row) {
  TransactionScope together;
  if (!row_changed(file_status(HandleFileDelete(stkbin_file, handle)), "bin row")) return false;
  stkbinx1_rec x{};
  if (UsingDA0771()) {
    // A bin without an index row is still deleted; only a failed read stops the deletion.
    if (read_extension(row, 1, &x)) {
      if (!row_changed(file_status(FileDelete(stkbinx1_file, kWrite)), "bin index row")) return false;
    } else if (read_failed(*Geterrcode())) {
      return false;
    }
  }
  return together.commit();
}
