// The tables of one template's work and the writes of assets and their rows.
#include "src/assets/integration/fa_asset_tables.h"

#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_held_row_wait.h"
#include "src/assets/asset_links.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"

// Reads and writes asset master rows, with or without their extension, and adds history rows. The
// template and master handles live in FaAssetTables; its destructor closes them, so functions
// given the object only borrow them. UsingDA0476 picks the path of each master read or write: a
// plain row call, or FXSelect followed by the extended call. A change needs the locked read first
// and the rewrite after it, through the same handle. fa_history_write uses neither handle and
// opens its own file on each call.
FaAssetTables::~FaAssetTables() {
  fa_close_template(&templates);
  if (master >= 0) dbi_close(master, 0);
}

bool FaAssetTables::open_template() { return open_fa_template(&templates, 1, context_.fa_dir, 1) != 0; }

// Success is judged by the handle, which stays negative when the open fails. A caller may ignore
// the result, because the asset write and the locked read test the handle themselves.
bool FaAssetTables::open_master() {
  open_fa_master(&master, 1, context_.fa_dir, 0);
  return master >= 0;
}

bool fa_asset_write(const FaAssetTables& tables, const famast_rec* asset, const fatempa_xstruct& extension,
                    const char* customer_location) {
  if (tables.master < 0) return false;
  famast_rec row = *asset;
  if (!UsingDA0476()) return AWrite(tables.master, &row, sizeof row, 0) >= 0;
  famast_xstruct installed{};
  fill_fixed_field(installed.model_ser_no, sizeof installed.model_ser_no, "%-10.10s%-20.20s", extension.model_no,
                   extension.serial_no);
  copy_text(installed.system_number, extension.system);
  copy_text(installed.component_number, extension.component);
  copy_text(installed.contract_number, extension.contract);
  copy_text(installed.customer_loc, customer_location, sizeof installed.customer_loc - 1);
  FXSelect(famast_file, famastc_file);
  return FileWritex(famast_file, -1, tables.master, &row, &installed, 0, sizeof row, sizeof installed) != 0;
}

int fa_asset_read_locked(const FaAssetTables& tables, const char* asset_no, famast_rec* asset,
                         famast_xstruct* extension) {
  if (tables.master < 0) return dbstatus::error;
  char key[121];
  fill_fixed_field(key, sizeof key, "%s", AssetLinkKey(asset_no));
  LockWait wait(std::string("asset ") + key);
  for (;;) {
    int status;
    if (!UsingDA0476()) {
      status = ARead(tables.master, readmode::exact, key, 1, lockflag::lock, asset, sizeof *asset);
    } else {
      FXSelect(famast_file, famastc_file);
      const int found = readx(famast_file, tables.master, "D", 1, key, lockflag::lock, asset, extension, 0,
                              sizeof *asset, sizeof *extension);
      // readx tells only found or not, so the status is rebuilt from the error code. A code of 0
      // or more after a miss becomes dbstatus::error; returned as it is, it would read as found.
      status = found ? 0 : (*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error);
    }
    // Only a locked row is tried again, for as long as fa_held_row_wait agrees; once it declines,
    // the locked status itself is returned.
    if (status != dbstatus::locked || !fa_held_row_wait(wait, "asset_locked", key)) return status;
  }
}

bool fa_asset_rewrite(const FaAssetTables& tables, famast_rec* asset, famast_xstruct* extension) {
  if (!UsingDA0476()) return ARewrite(tables.master, asset, sizeof *asset, 1) >= 0;
  FXSelect(famast_file, famastc_file);
  return FileRewritex(famast_file, -1, tables.master, asset, extension, nullptr, sizeof *asset, sizeof *extension) != 0;
}

bool fa_history_write(const fa_context& context, const char* asset_no, const char* kind, const char* text,
                      double amount, double value) {
  int handle = -1;
  const std::string path = std::string(context.fa_dir) + "fahist.m";
  AOpen(path.c_str(), nullptr, 1, &handle, 1, 0);
  if (handle < 0) return false;
  fahist_rec row{};
  char key[24];
  fill_fixed_field(key, sizeof key, "%-14.14s%-5.5s", asset_no, context.period_key);
  // One copy fills two fields: it starts at asset_no and runs on into period_key, so these must
  // stay adjacent and in this order in fahist_rec.
  std::memcpy(row.asset_no, key, sizeof row.asset_no + sizeof row.period_key);
  copy_text(row.kind, kind);
  copy_text(row.text, text, 30);
  row.amount = amount;
  row.value = value;
  const bool written = AWrite(handle, &row, sizeof row, 1) >= 0;
  dbi_close(handle, 0);
  return written;
}
