// The tables one template's work opens for update: its template table and
// the asset master of the fixed-asset directory, closed when the work ends;
// and the writes of an asset with its extension and of its history and
// change-audit rows.
#pragma once

#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_history_rows.h"
#include "src/assets/fixed_assets/fa_settings.h"
#include "src/assets/fixed_assets/fa_template_row.h"

class FaAssetTables {
 public:
  explicit FaAssetTables(const fa_context& context) : context_(context) {}
  ~FaAssetTables();
  FaAssetTables(const FaAssetTables&) = delete;
  FaAssetTables& operator=(const FaAssetTables&) = delete;
  // "fatemp.m" for update, a failure shown; true when open.
  bool open_template();
  // "famast.m" for update, without a message.
  bool open_master();
  int templates = -1;
  int master = -1;

 private:
  const fa_context& context_;
};

// Writes a new asset row (with its extension under DA0476, the installed
// base taken from the template and the customer location given). True when
// written.
bool fa_asset_write(const FaAssetTables& tables, const famast_rec* asset, const fatempa_xstruct& extension,
                    const char* customer_location);
// Reads the asset (14 characters) with lock through the master handle, with
// its extension under DA0476; the status (0 or more found). Another user's
// hold is waited for: at a terminal with "asset_locked" while no transaction
// is open, else a bounded while asking nothing (then -8, the transaction
// failed, and at a terminal "asset_locked" told once it is over).
int fa_asset_read_locked(const FaAssetTables& tables, const char* asset_no, famast_rec* asset,
                         famast_xstruct* extension);
// Rewrites the asset read with lock (and its extension under DA0476).
bool fa_asset_rewrite(const FaAssetTables& tables, famast_rec* asset, famast_xstruct* extension);
// One asset history row of kind "a", "d" or "c" under the context's period.
bool fa_history_write(const fa_context& context, const char* asset_no, const char* kind, const char* text,
                      double amount, double value);
