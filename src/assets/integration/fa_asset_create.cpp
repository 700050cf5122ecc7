// Asset creation from a template.
#include "src/assets/integration/fa_asset_create.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_asset_numbers.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_history_rows.h"
#include "src/assets/integration/fa_asset_tables.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/assets/integration/fa_integration_trace.h"
#include "src/assets/integration/fa_template_lock.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

constexpr int fa_number_attempts = 100;

// The order header of the template's order line (no lock): found, not on
// file (nor an order table), or failed when it could not be read.
FaLookUp fa_template_order(const fatempa_xstruct& extension, ophead_rec* header) {
  char key[121];
  fill_fixed_field(key, sizeof key, "%-10.10s", extension.line_key);
  if (FileRead(ophead_file, 1, "D", 1, key, lockflag::none, header, 0)) return FaLookUp::found;
  const int status = *Geterrcode();
  return dbstatus::no_row(status) || status == dbstatus::error ? FaLookUp::absent : FaLookUp::failed;
}

// The asset row the template describes, numbered as given.
void fa_asset_from_template(famast_rec* asset, const fatemp_rec& row, const char* number, bool component,
                            const fa_context& context, const char* transaction_date) {
  std::memset(asset, 0, sizeof *asset);
  // The key is the number blank-padded over the whole key column.
  std::memcpy(asset->asset_no, AssetLinkKey(number), sizeof asset->asset_no);
  fill_fixed_field(asset->alpha, sizeof asset->alpha, "%-8.8s", row.alpha);
  fill_fixed_field(asset->description, sizeof asset->description, "%-20.20s", row.description);
  fill_fixed_field(asset->code, sizeof asset->code, "%-3.3s", row.code);
  for (int i = 0; i < fa_analysis_codes; ++i)
    fill_fixed_field(asset->anal[i], sizeof asset->anal[i], "%-10.10s", row.anal[i]);
  for (int i = 0; i < fa_memo_lines; ++i)
    fill_fixed_field(asset->memo[i], sizeof asset->memo[i], "%-38.38s", row.memo[i]);
  fill_fixed_field(asset->reserved_360, sizeof asset->reserved_360, "%-3.3s", "");
  fill_fixed_field(asset->nlcat, sizeof asset->nlcat, "%-4.4s", row.nlcat);
  fill_fixed_field(asset->nlcat_created, sizeof asset->nlcat_created, "%-4.4s", row.nlcat);
  copy_text(asset->date_created, Getsysdate(), 8);
  copy_text(asset->period_created, context.period_text, 5);
  fill_fixed_field(asset->disposal_date, sizeof asset->disposal_date, "%-8.8s", "");
  fill_fixed_field(asset->disposal_period, sizeof asset->disposal_period, "%-5.5s", "");
  fill_fixed_field(asset->last_period, sizeof asset->last_period, "%-5.5s", "");
  fill_fixed_field(asset->tdat, sizeof asset->tdat, "%-8.8s", transaction_date);
  fill_fixed_field(asset->tper, sizeof asset->tper, "%-5.5s", row.tper);
  fill_fixed_field(asset->reserved_430, 6, "%-5.5s", "");
  fill_fixed_field(asset->reserved_430 + 6, 6, "%-5.5s", "");
  copy_text(asset->nlpost_yes_no, row.nlpost_yes_no);
  asset->reserved_444[0] = 'Y';
  fill_fixed_field(asset->reserved_444 + 2, 8, "%-6.6s", "");
  asset->next_component = component ? 0 : 1;
  asset->cap = row.cap;
  asset->wdv = row.cap;
  asset->rval = row.rval;
  asset->insure = row.insure;
}

// Ends the creation's transaction: rolled back (or the caller's marked
// failed) for the reason given. The messages kept follow once the
// transaction is over: its own, else the caller's. 0.
int fa_create_given_up(TransactionScope& together, const char* why) {
  together.fail(why);
  return 0;
}

// Whether an asset of that number is on file; a master that cannot be read
// is told and fails the caller's transaction.
FaLookUp asset_on_file(const char* number) {
  famast_rec existing{};
  const FaLookUp on_file = fa_asset_read(number, &existing);
  if (on_file == FaLookUp::failed) {
    dbi_failx("the asset master could not be read");
    tell_after_transaction_list("read_err_asset", {number});
  }
  return on_file;
}

// The number of a new main asset: the template's reserved one, not yet an
// asset, else the next free one of the counter. False when there is none
// (told, and a caller's transaction failed when the master could not be
// read).
bool fa_main_asset_number(const fatemp_rec& row, char* number, std::size_t size) {
  if (!blank(row.asset_no, 14)) {
    fill_fixed_field(number, size, "%-14.14s", row.asset_no);
    const FaLookUp on_file = asset_on_file(number);
    if (on_file == FaLookUp::failed) return false;
    if (on_file == FaLookUp::found) {
      tell_after_transaction_list("asset_exists", {number});
      return false;
    }
    return true;
  }
  for (int attempts = 0;; ++attempts) {
    char candidate[16] = {};
    if (!fa_asset_number_next(candidate, sizeof candidate, row)) {
      tell_after_transaction_list("error_gennext");
      return false;
    }
    fill_fixed_field(number, size, "%-14.14s", candidate);
    const FaLookUp on_file = asset_on_file(number);
    if (on_file == FaLookUp::failed) return false;
    if (on_file == FaLookUp::absent) return true;
    if (attempts >= fa_number_attempts) {
      tell_after_transaction_list("cant_genfanum");
      return false;
    }
  }
}

}  // namespace

int fa_asset_create(const char* template_no, const char* invoice_key, double rate, const fa_context& context,
                    FILE* log) {
  ScopedApp app("fa", "fa_integration");
  fatemp_rec row{};
  fatempa_xstruct extension{};
  char key[16];
  fill_fixed_field(key, sizeof key, "%-8.8s", template_no);
  FaAssetTables tables(context);
  if (!tables.open_template()) return 0;
  if (fa_template_read_locked(tables.templates, key, &row, UsingDA0476() ? &extension : nullptr) < 0) return 0;
  tables.open_master();
  const bool with_extension = UsingDA0476() != 0;
  const std::string source = with_extension ? field_text(extension.module) : "pl";
  const bool component = row.link_state != fa_link::new_asset;

  // A main asset's number is found before the transaction: the numbers
  // taken stay taken, and nothing waits on the operator inside it.
  char number[24] = {};
  if (!component && !fa_main_asset_number(row, number, sizeof number)) return 0;

  // The asset row, its template and the parent's component count stand
  // together.
  TransactionScope together;
  if (component) {
    char parent[16];
    fill_fixed_field(parent, sizeof parent, "%-10.10s", row.asset_no);
    char sub[8] = {};
    const int taken = fa_asset_sub_number(parent, sub, sizeof sub);
    if (taken < 0)
      return fa_create_given_up(together, "the parent asset of a component could not be read or rewritten");
    if (taken == 0) {
      tell_after_transaction_list("asset_not_known", {parent});
      return fa_create_given_up(together, "the parent asset of a component is not on file");
    }
    fill_fixed_field(number, sizeof number, "%-10.10s%-4.4s", parent, sub);
  }

  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  ophead_rec order{};
  const FaLookUp order_read = with_extension ? fa_template_order(extension, &order) : FaLookUp::absent;
  if (order_read == FaLookUp::failed) {
    // Its despatch date and customer are not blank because they could not be read.
    tell_after_transaction_list("order_read_err", {key});
    return fa_create_given_up(together, "the order of a new asset's template could not be read");
  }
  const bool order_found = order_read == FaLookUp::found;
  std::string transaction_date = field_text(row.tdat);
  if (with_extension && blank(row.tdat, 8))
    transaction_date = order_found ? field_text(order.date_despatched) : "";
  if (with_extension && blank(row.tper, 5)) fa_first_dep_period(row.code, row.tper, context);
  famast_rec asset;
  fa_asset_from_template(&asset, row, number, component, context, transaction_date.c_str());
  if (rate != 0 && rate != 1) {
    const int decimals = SysKeyInt("LOCALDEC", "00");
    asset.cap = vemoround(asset.cap / rate, decimals, 0);
    asset.wdv = vemoround(asset.wdv / rate, decimals, 0);
    asset.rval = vemoround(asset.rval / rate, decimals, 0);
    asset.insure = vemoround(asset.insure / rate, decimals, 0);
  }

  if (!fa_asset_write(tables, &asset, extension, order_found ? order.customer : "")) {
    tell_after_transaction_list("write_faerr", {number});
    return fa_create_given_up(together, "the asset row could not be written");
  }
  row.template_status[0] = '1';
  fill_fixed_field(row.asset_no, sizeof row.asset_no, "%-14.14s", number);
  if (ARewrite(tables.templates, &row, sizeof row, 1) < 0) {
    tell_after_transaction_list("write_faerr", {number});
    return fa_create_given_up(together, "the template of a new asset could not be marked used");
  }
  char history_text[40];
  fill_fixed_field(history_text, sizeof history_text, "FAI - %-20.20s", asset.description);
  if (context.history && !fa_history_write(context, number, "a", history_text, asset.cap, asset.cap))
    return fa_create_given_up(together, "the history of a new asset could not be written");
  fa_pending_audit_line(context.fa_dir, "faauda.m", std::string(asset.asset_no, 14).c_str());
  const bool own = together.owns();
  if (!together.commit()) {
    fa_pending_drop();
    return 0;
  }
  if (own) fa_pending_done();
  fa_log_entry(log, number, key, invoice_key, 'n', source.c_str(), nullptr);
  dbi_unlock(tables.templates, 0);
  return 1;
}
