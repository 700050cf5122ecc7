// Readers of contract rows by an alternate key.
#include "src/contracts/keys/alternate_readers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/row_scan.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// An exact read of the key first (a missing one only positions), then the
// rows that follow while they carry the filter; a table that fails ends the
// run rather than the pass.
int read_alternate(int file, int instance, int key_no, const std::string& start_key,
                   std::initializer_list<RowFilter> filters, void* row, int* first) {
  // The key is rebuilt from start_key on every call, so the progress of the pass is not kept in
  // it; the flag tells the opening call from the later ones.
  char key[121];
  std::snprintf(key, sizeof key, "%s", start_key.c_str());
  if (*first) {
    *first = 0;
    // The flag is cleared before this read, so the next call goes on with "N". An exact hit is
    // returned without a look at the filters.
    if (file_row_or_stop(FileRead(file, instance, "D", key_no, key, 0, row, 0), FileName(file))) return 1;
  }
  // A row that fails the filters ends the pass and is not skipped, so the wanted rows must lie
  // together in key order. After a return of 0 the row is not one to use.
  if (file_row_or_stop(FileRead(file, instance, "N", key_no, key, 0, row, 0), FileName(file)) &&
      RowMatches(row, filters))
    return 1;
  *first = 1;
  // The flag is 1 again, so the same variable can start a new pass; a caller that stops earlier
  // must set it itself.
  return 0;
}

}  // namespace

int ContractCoverageByGroup(int instance, const char* group, rbcontc_rec* row, int* first) {
  // Offset 15 is where the group starts behind a contract of 15, as in ContractCoverageKey.
  return read_alternate(rbcontc_file, instance, 2, fit_text(group, keywidth::group),
                        {{15, keywidth::group, group, true}}, row, first);
}

int ComponentByAsset(int instance, const char* asset, rbincom_rec* row, int* first) {
  constexpr int asset_width = 14;
  return read_alternate(rbincom_file, instance, 3, fit_text(asset, asset_width),
                        {{static_cast<int>(offsetof(rbincom_rec, asset_no)), asset_width, asset, true}}, row, first);
}

int MeterCardRead(int instance, const char* run_number, const char* card_number, rbmeter_rec* row, int* first) {
  const bool card_given = card_number && *card_number;
  // A double holds a 10-digit number such as 9999999999 exactly, which a 32-bit long cannot. A
  // missing number counts as 0.
  const std::string key = MeterCardKey(run_number && *run_number ? std::atof(run_number) : 0,
                                       card_given ? std::atof(card_number) : 0);
  // The run is cut from the finished key, so the filter compares the form the key builder gives
  // it.
  const std::string run = key.substr(0, keywidth::run_number);
  const RowFilter same_run{static_cast<int>(offsetof(rbmeter_rec, run_card)), keywidth::run_number,
                           run_number && *run_number ? run.c_str() : "", true};
  return read_alternate(rbmeter_file, instance, 2, key, {same_run}, row, first);
}

int ComponentBySerial(int instance, const char* model, const char* serial_key, rbincom_rec* row, int* first) {
  const std::string text = fit_text(serial_key, keywidth::model + keywidth::serial);
  const std::string key_model = text.substr(0, keywidth::model);
  // substr throws when the text is shorter than 10, so fit_text must fill the model part.
  const std::string key_serial = text.substr(keywidth::model);
  const bool any = !serial_key || !*serial_key;
  const int model_at = static_cast<int>(offsetof(rbincom_rec, model_number));
  const int serial_at = static_cast<int>(offsetof(rbincom_rec, serial_number));
  // With a key text the start is 10 + 1 + 20 = 31 characters, the serial beginning at 11. Without
  // one the pass starts at the model, or at the front of the key when that is empty too.
  const std::string start = !any                ? key_model + " " + key_serial
                            : model && *model ? fit_text(model, keywidth::model)
                                              : "";
  return read_alternate(rbincom_file, instance, 2, start,
                        {{model_at, keywidth::model, any ? "" : key_model.c_str(), any},
                         {serial_at, keywidth::serial, any ? "" : key_serial.c_str(), any},
                         {model_at, keywidth::model, model, true}},
                        row, first);
}
