// Disposal and adjustment of an asset from a template.
#include "src/assets/integration/fa_asset_change.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_asset_enquiry.h"
#include "src/assets/integration/fa_asset_tables.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/assets/integration/fa_integration_trace.h"
#include "src/assets/integration/fa_template_lock.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// What both routines share: the template and its asset, read with lock.
struct FaChange {
  FaChange(const char* template_no, const char* posted_row, const fa_context& c, const char* ledger_code)
      : context(c), tables(c), ledger(ledger_code ? ledger_code : "") {
    fill_fixed_field(key, sizeof key, "%-8.8s", template_no);
    const bool order = ledger == "op";
    char text[16];
    // For ledger "op" the reference is the first 10 characters of posted_row; otherwise it is the
    // 10 from byte 14, so the row must reach that far. A null ledger counts as not "op".
    fill_fixed_field(text, sizeof text, "%-10.10s", order ? posted_row : posted_row + 14);
    reference = text;
    // refuse appends this to the message name: "asset_disp" becomes "asset_disp_op" for an order
    // line.
    suffix = order ? "_op" : "";
  }
  // The template and its asset; false (with the message) when the change
  // cannot be made.
  bool start() {
    // The order matters: the template row supplies the asset number with which the master is then
    // read.
    if (!tables.open_template()) return false;
    if (fa_template_read_locked(tables.templates, key, &row, &extension) < 0) return false;
    tables.open_master();
    fill_fixed_field(asset_no, sizeof asset_no, "%-14.14s", row.asset_no);
    const int status = fa_asset_read_locked(tables, asset_no, &asset, &asset_extension);
    if (status < 0) {
      refuse(dbstatus::no_row(status) ? "asset_nonexists" : "asset_read_failed");
      return false;
    }
    // A filled disposal date marks an asset as disposed of; it can be neither disposed of again
    // nor adjusted.
    if (!blank(asset.disposal_date, 8)) {
      refuse("asset_disp");
      return false;
    }
    return true;
  }
  // Told now, or once the caller's transaction is over.
  void refuse(const char* message) { tell_after_transaction_list((message + suffix).c_str(), {reference, key, asset_no}); }
  // Marks the template used under the asset's number.
  bool template_used() {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    row.template_status[0] = '1';
    // The template takes the number as the master row holds it, so the two agree from here on.
    fill_fixed_field(row.asset_no, sizeof row.asset_no, "%-14.14s", asset.asset_no);
    return ARewrite(tables.templates, &row, sizeof row, 1) >= 0;
  }

  // Held by reference: the caller's context must outlive this object.
  const fa_context& context;
  FaAssetTables tables;
  std::string ledger;
  std::string reference;
  std::string suffix;
  char key[16] = {};
  char asset_no[24] = {};
  fatemp_rec row{};
  fatempa_xstruct extension{};
  famast_rec asset{};
  famast_xstruct asset_extension{};
};

// Adds the amount to each of the three totals at the offset of the asset row
// (a packed row: the totals are read and written by their bytes).
void fa_totals_add(famast_rec& asset, std::size_t offset, double amount) {
  char* totals = reinterpret_cast<char*>(&asset) + offset;
  // The three totals lie next to each other as doubles, so offset must be that of the first one.
  // An amount of -200 lowers all three by 200.
  for (int i = 0; i < 3; ++i) {
    double total;
    std::memcpy(&total, totals + sizeof total * i, sizeof total);
    total += amount;
    std::memcpy(totals + sizeof total * i, &total, sizeof total);
  }
}

std::string fa_change_label(const char* key) { return fmsg(key, nullptr); }

std::string fa_amount_text(double value, int decimals) {
  // The doubled percent sign survives the first formatting: with 2 decimals the format becomes
  // "%12.2f", and 1234.5 comes out as 1234.50, right-aligned in 12 characters.
  char format[16];
  fill_fixed_field(format, sizeof format, "%%12.%df", decimals);
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The change audit of an adjustment: one row per value changed that has a
// change code.
class ChangeAudit {
 public:
  // A failed open is not reported here. It shows at the first write, so an adjustment that changes
  // no audited value goes through without the audit file.
  ChangeAudit(const fa_context& context, const famast_rec& asset) {
    AOpen((std::string(context.fa_dir) + "faaudc.m").c_str(), nullptr, 1, &handle_, 1, 0);
    char key[32];
    fill_fixed_field(key, sizeof key, "%-14.14s%-8.8s", asset.asset_no, Getsysdate());
    // One copy of 22 bytes fills both the asset number and the date, which lie side by side in the
    // row.
    std::memcpy(row_.asset_no, key, sizeof row_.asset_no + sizeof row_.date);
    copy_text(row_.description, asset.description, 21);
    copy_text(row_.period, context.period_text, 5);
  }
  ~ChangeAudit() {
    if (handle_ >= 0) dbi_close(handle_, 0);
  }
  // A copy would close the same handle a second time.
  ChangeAudit(const ChangeAudit&) = delete;
  ChangeAudit& operator=(const ChangeAudit&) = delete;
  bool write(const char* code, const std::string& old_value, const std::string& new_value) {
    if (handle_ < 0) return false;
    // Only the code and the two values change between writes; asset number, date, description and
    // period stay as the constructor set them.
    copy_text(row_.change_code, code, 3);
    copy_text(row_.old_value, old_value.c_str(), 13);
    copy_text(row_.new_value, new_value.c_str(), 13);
    return AWrite(handle_, &row_, sizeof row_, 1) >= 0;
  }

 private:
  int handle_ = -1;
  faaudc_rec row_{};
};

// Clears the capital-allowance value of an asset whose written-down value
// has reached zero; false when the table could not be written. A missing
// row is told and passed over.
bool fa_capital_allowance_clear(int handle, const char* asset_no) {
  char key[121];
  fill_fixed_field(key, sizeof key, "%-14.14s", asset_no);
  facca_rec row{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  bool written = true;
  if (status >= 0) {
    row.allowance_value = 0;
    written = ARewrite(handle, &row, sizeof row, 1) >= 0;
  } else if (dbstatus::no_row(status)) {
    tell_after_transaction_list("ccafile_error");  // told once the adjustment's transaction is over
  } else {
    // Any other read failure, such as a row that stays locked, counts as not written and makes the
    // caller fail the whole adjustment.
    written = false;
  }
  dbi_unlock(handle, 0);
  return written;
}

}  // namespace

// Checks and reads under lock first, then opens the transaction, so a refusal by start has nothing
// to undo. The asset is changed in memory and rewritten with the template, followed by the history
// row and the FADSPOST setting. Each failure marks the transaction failed and returns 0.
int fa_asset_dispose(const char* template_no, const char* posted_row, const fa_context& context, const char* ledger,
                     FILE* log) {
  ScopedApp app("fa", "fa_integration");
  FaChange change(template_no, posted_row, context, ledger);
  if (!change.start()) return 0;
  TransactionScope together;
  famast_rec& asset = change.asset;
  char period[32] = {};
  // The disposal period is the current FAPERIOD setting, while the date and proceeds below come
  // from the template's extension.
  SysKeyCopy("FAPERIOD", period);
  copy_text(asset.disposal_period, period, 5);
  copy_text(asset.last_period, period, 5);
  copy_text(asset.disposal_date, change.extension.disposal_date);
  asset.proceeds = change.extension.proceeds;
  std::memcpy(asset.memo, change.row.memo, sizeof asset.memo);
  // The template is marked used only if the asset row was written, since the second call is
  // skipped after a failure of the first.
  if (!fa_asset_rewrite(change.tables, &asset, &change.asset_extension) || !change.template_used()) {
    together.fail("a disposed asset or its template could not be written");
    tell_after_transaction_list("write_faerr", {change.asset_no});
    return 0;
  }
  if (context.history) {
    // With 2 decimals the format becomes "%s %.2f", so proceeds of 1500 read as the label followed
    // by 1500.00.
    char format[24];
    fill_fixed_field(format, sizeof format, "%%s %%.%df", context.value_decimals);
    char text[128];
    std::snprintf(text, sizeof text, format, fmsg("proceeds", nullptr), asset.proceeds);
    if (!fa_history_write(context, asset.asset_no, "d", text, asset.wdv, 0)) {
      together.fail("the history of a disposed asset could not be written");
      return 0;
    }
  }
  if (!SysKeySet("FADSPOST", "YES")) {
    together.fail("FADSPOST could not be set");
    return 0;
  }
  // Queued only after every row is written, so the failures above have no line to take back. The
  // explicit length of 14 keeps the number's trailing blanks.
  fa_pending_audit_line(context.fa_dir, "faaudd.m", std::string(asset.asset_no, 14).c_str());
  // Ownership is asked before the commit ends the scope. Inside a caller's transaction the line
  // stays queued until that caller calls fa_pending_done or fa_pending_drop.
  const bool own = together.owns();
  if (!together.commit()) {
    // This empties the whole store, including entries queued earlier and not yet handed on.
    fa_pending_drop();
    return 0;
  }
  if (own) fa_pending_done();
  fa_log_entry(log, change.asset_no, change.key, posted_row, 'd', change.ledger.c_str(), nullptr);
  return 1;
}

// Compares the template with the asset value by value and records each difference while the asset
// still holds the old value; only then does the asset take the template's values. Asset, template,
// history, audit and allowance rows are committed together, and the log is written last.
int fa_asset_adjust(const char* template_no, const char* posted_row, const fa_context& context, const char* ledger,
                    FILE* log) {
  ScopedApp app("fa", "fa_integration");
  int allowances = -1;
  // With capital allowances installed, a table that is not there holds no
  // allowance of the asset; one that cannot be opened fails a write-down to
  // nothing, whose allowance it would have to clear.
  int allowances_status = 0;
  if (cca_installed())
    allowances_status = AOpen((std::string(context.fa_dir) + "facca.m").c_str(), nullptr, 1, &allowances, 1, 0);
  // Closes the table on every return path, the early refusal included. It refers to the handle
  // variable and does nothing while that is negative.
  struct AllowancesClose {
    int& handle;
    ~AllowancesClose() {
      if (handle >= 0) dbi_close(handle, 0);
    }
  } allowances_close{allowances};
  FaChange change(template_no, posted_row, context, ledger);
  if (!change.start()) return 0;
  TransactionScope together;
  famast_rec& asset = change.asset;
  const fatemp_rec& tpl = change.row;
  ChangeAudit audit(context, asset);
  std::vector<fa_change_block> changes;
  // Failures are gathered here instead of returning at once; one false fails the transaction at
  // the end.
  bool stored = true;
  // Stays 0 through the date, period and category changes, which pass it back in as their value;
  // the later changes pass a value of their own.
  double history_value = 0;
  const int decimals = context.value_decimals;

  // One change: the log's block, the history row and the audit row.
  auto record = [&](const char* label_key, const std::string& old_text, const std::string& new_text,
                    const std::string& history_text, double amount, double value, const char* code) {
    fa_change_block block{};
    copy_text(block.label, fa_change_label(label_key).c_str(), sizeof block.label - 1);
    copy_text(block.old_value, old_text.c_str(), sizeof block.old_value - 1);
    copy_text(block.new_value, new_text.c_str(), sizeof block.new_value - 1);
    changes.push_back(block);
    history_value = value;
    // The write stands before "&& stored" so that it is still attempted after an earlier failure.
    // The audit write below follows the same order.
    if (context.history)
      stored = fa_history_write(context, asset.asset_no, "c", history_text.substr(0, 30).c_str(), amount, value) &&
               stored;
    // Date and period changes pass no code and so leave no audit row.
    if (code) stored = audit.write(code, old_text, new_text) && stored;
  };
  // The formats cut the label so that the text fits the 30 characters of the history row: for a
  // period, 18 for the label, a blank, 5 for "03/24", a hyphen and 5 for "04/24".
  auto texts = [](const char* format, const std::string& label, const std::string& a, const std::string& b) {
    char text[256];
    std::snprintf(text, sizeof text, format, label.c_str(), a.c_str(), b.c_str());
    return std::string(text);
  };
  auto difference_text = [](const std::string& label, double difference) {
    char text[256];
    // A rise gets an explicit plus sign, a fall brings its own minus: 150 gives "+150.00", -150
    // gives "-150.00".
    std::snprintf(text, sizeof text, difference <= 0 ? "%-.18s %.2f" : "%-.18s +%.2f", label.c_str(), difference);
    return std::string(text);
  };
  // Both sides of a comparison are rounded to the context's decimals, so amounts that agree after
  // rounding are not recorded as a change.
  auto rounded = [decimals](double value) { return vemoround(value, decimals, 0); };

  // The value the asset ends up with, not always the template's own: a change of cost adds its
  // difference, and a revaluation above the template's written-down value replaces it.
  double written_down = tpl.wdv;
  const std::string old_tdat = field_text(asset.tdat), new_tdat = field_text(tpl.tdat);
  if (old_tdat != new_tdat)
    record("tran_date", old_tdat, new_tdat, texts("%-.12s %-s-%-s", fa_change_label("tran_date"), old_tdat, new_tdat),
           0, history_value, nullptr);
  const std::string old_tper = field_text(asset.tper), new_tper = field_text(tpl.tper);
  if (old_tper != new_tper)
    record("tran_per", old_tper, new_tper, texts("%-.18s %-s-%-s", fa_change_label("tran_per"), old_tper, new_tper),
           0, history_value, nullptr);
  const std::string old_cat = field_text(asset.nlcat), new_cat = field_text(tpl.nlcat);
  if (old_cat != new_cat) {
    // Keeps the category the asset had before its first change. Later changes find the field
    // filled and leave it alone.
    if (blank(asset.nlcat_created, 4)) copy_text(asset.nlcat_created, asset.nlcat);
    record("nl_cat", old_cat, new_cat, texts("%-.20s %-s %-s", fa_change_label("nl_cat"), old_cat, new_cat), 0,
           history_value, "8");
  }
  const std::string old_code = field_text(asset.code), new_code = field_text(tpl.code);
  if (old_code != new_code)
    record("dep_code", old_code, new_code, texts("%-.20s %-s %-s", fa_change_label("dep_code"), old_code, new_code),
           0, asset.wdv, "7");
  if (rounded(asset.wdv) != rounded(tpl.wdv)) {
    // Going from 800 to 600 gives -200, which is added to each of the three value totals.
    const double difference = tpl.wdv - asset.wdv;
    fa_totals_add(asset, offsetof(famast_rec, value_totals), difference);
    record("wdv_change", fa_amount_text(asset.wdv, decimals), fa_amount_text(tpl.wdv, decimals),
           difference_text(fa_change_label("wdv_change"), difference), difference, asset.wdv, "1");
    // A write-down to zero or less has three outcomes: an open allowance table has the asset's row
    // cleared, a missing table is only told, and one that failed to open for another reason fails
    // the adjustment. Without capital allowances installed the status stays 0 and nothing happens.
    if (tpl.wdv <= 0 && allowances >= 0) stored = fa_capital_allowance_clear(allowances, asset.asset_no) && stored;
    else if (tpl.wdv <= 0 && allowances_status == dbstatus::missing) tell_after_transaction_list("ccafile_error");
    else if (tpl.wdv <= 0 && allowances_status < 0) stored = false;
  }
  if (rounded(asset.cap) != rounded(tpl.cap)) {
    const double difference = tpl.cap - asset.cap;
    // If the cost goes from 1000 to 1200 while the template's written-down value is 800, the asset
    // ends with 800 + 200 = 1000, and the cost totals rise by 200.
    written_down += difference;
    fa_totals_add(asset, offsetof(famast_rec, cost_totals), difference);
    record("cap_cost", fa_amount_text(asset.cap, decimals), fa_amount_text(tpl.cap, decimals),
           difference_text(fa_change_label("cap_cost"), difference), difference, tpl.cap, "2");
  }
  if (rounded(asset.rval) != rounded(tpl.rval)) {
    const double difference = tpl.rval - asset.rval;
    // The revaluation is measured against the template's written-down value, not the asset's old
    // one. With 1100 against 800, the value totals rise by 300 and the asset ends with 1100, which
    // also overrides an increase from the cost change above.
    if (rounded(tpl.rval) > rounded(tpl.wdv)) {
      fa_totals_add(asset, offsetof(famast_rec, value_totals), tpl.rval - tpl.wdv);
      written_down = tpl.rval;
    }
    // The amount goes out as 0; the size of the revaluation appears only in the text.
    record("rval_change", fa_amount_text(asset.rval, decimals), fa_amount_text(tpl.rval, decimals),
           difference_text(fa_change_label("rval_change"), difference), 0, tpl.wdv, "A");
  }

  // The asset takes the template's values.
  copy_text(asset.nlcat, tpl.nlcat, 4);
  // These copies must stay below the comparisons, which need the old values for the records and
  // totals.
  copy_text(asset.alpha, tpl.alpha);
  copy_text(asset.description, tpl.description);
  copy_text(asset.code, tpl.code);
  std::memcpy(asset.anal, tpl.anal, sizeof asset.anal);
  std::memcpy(asset.memo, tpl.memo, sizeof asset.memo);
  copy_text(asset.tdat, tpl.tdat);
  copy_text(asset.tper, tpl.tper);
  copy_text(asset.nlpost_yes_no, tpl.nlpost_yes_no);
  asset.cap = tpl.cap;
  // Takes the value worked out above, so that changes of cost and revaluation are included.
  asset.wdv = written_down;
  asset.rval = tpl.rval;
  asset.insure = tpl.insure;
  if (UsingDA0476()) copy_text(change.asset_extension.customer_loc, tpl.customer, 8);
  // What the operator is told follows the end of the transaction: its own,
  // else the caller's.
  if (!stored || !fa_asset_rewrite(change.tables, &asset, &change.asset_extension) || !change.template_used()) {
    together.fail("an adjusted asset or its records could not be written");
    tell_after_transaction_list("write_faerr", {change.asset_no});
    return 0;
  }
  // A failed commit returns before the log is touched.
  if (!together.commit()) return 0;
  // One log entry for each recorded change. A template that differs in none of the compared values
  // leaves no entry, yet it is marked used and the result is still 1.
  for (const fa_change_block& block : changes)
    fa_log_entry(log, change.asset_no, change.key, posted_row, 'a', change.ledger.c_str(), &block);
  return 1;
}
