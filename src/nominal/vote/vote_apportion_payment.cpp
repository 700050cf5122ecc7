// Payment apportionment to vote lines: a settled amount spread over an
// invoice's vote lines in proportion to what each still has outstanding,
// the VAT share of each goods line, the settlement discount, the lines
// posted and the paid-to-date rows kept.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/nominal/vote/vote_apportion_screen.h"
#include "src/nominal/vote/vote_invoice_rows.h"
#include "src/nominal/vote/vote_ledger_postings.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/nominal/vote/vote_undo.h"
#include "src/nominal/vote/vote_vat_list.h"

namespace {

// The line's share of the settled amount: in proportion to what the line
// still has outstanding of what the invoice row has outstanding.
double vote_line_share(const vl_invoice_row& row, int i, double amount) {
  // The line's share is its own outstanding amount scaled by the settled part of the whole: with a
  // total of 120, 20 paid and 50 now settled, a line of 60 with nothing paid gets 50 / 100 * 60 =
  // 30.
  const double outstanding = row.total() - row.paid.paid_total;
  const double line_outstanding = row.line_amount(i) - row.paid.line_paid[i];
  // The rounded test avoids dividing by a tiny remainder. An invoice with nothing outstanding
  // gives the line its own outstanding amount instead, whatever the amount settled.
  if (vl_round(outstanding) != 0) return vl_round(amount / outstanding * line_outstanding);
  return vl_round(line_outstanding);
}

// The state of one payment while it is apportioned. The VAT list must be filled from the whole
// invoice before vote_apportion_rows runs, and the work table stays open until
// vl_apportion_work_close.
struct vote_apportion_call {
  std::vector<vl_invoice_row> rows;
  vl_vat_list vat;
  int work = -1;
  std::string work_path;
  int sequence = 0;
  bool not_settled = false;  // some line keeps an outstanding amount
};

bool vote_work_write(vote_apportion_call& call, vl_apportion_rec& row) {
  // Zero padding makes the key order equal the order of writing, which the posting relies on to
  // find a VAT share directly after its goods line.
  std::snprintf(row.sequence, sizeof row.sequence, "%010d", call.sequence++);
  return AWrite(call.work, &row, sizeof row, 0) >= 0;
}

// The new row has kind 0, a cash share, and no amounts yet; for VAT and discount shares the caller
// changes the kind, type and maximum afterwards.
vl_apportion_rec vote_work_row(const vl_invoice_row& row, int i, const std::string& vote_code) {
  vl_apportion_rec work{};
  vl_set_text(work.vote_code, 0, sizeof work.vote_code, vote_code);
  vl_set_text(work.code, 0, sizeof work.code, row.code(i));
  vl_set_text(work.job, 0, sizeof work.job, row.job(i));
  vl_set_text(work.expense, 0, sizeof work.expense, row.expense(i));
  // Copied byte for byte, since vl_update_paid_amounts matches shares to invoice rows with memcmp
  // over this key.
  std::memcpy(work.invoice_key, row.bytes.data(), vl_invoice_key_size);
  vl_set_text(work.document_text, 0, sizeof work.document_text, row.document_text());
  vl_set_text(work.vat_code, 0, sizeof work.vat_code, row.vat_code(i));
  vl_set_text(work.type, 0, sizeof work.type, row.type(i));
  work.line = i;
  return work;
}

// The table is read afresh on each call, so the paid-to-date update and the posting see amounts
// edited through the form or corrected for rounding.
std::vector<vl_apportion_rec> vote_work_rows(int work) {
  std::vector<vl_apportion_rec> rows;
  char key[121] = "";
  vl_apportion_rec row{};
  for (int mode = readmode::first; vl_row_found(ARead(work, mode, key, 1, 0, &row, sizeof row), "apportionment work");
       mode = readmode::next)
    rows.push_back(row);
  return rows;
}

// The work rows of the invoice: line shares, the VAT shares of goods lines
// with a VAT code, discount shares, and the rounding difference on the
// first row.
bool vote_apportion_rows(vote_apportion_call& call, double amount, double discount, double basis) {
  // With goods on the invoice, lines of type V are passed over, because VAT is worked out below
  // from the goods lines' shares and would otherwise count twice. Without goods they take a share
  // like other lines.
  const auto posted_line = [&call](const vl_invoice_row& row, int i) {
    return !row.code(i).empty() && !(row.type(i) == "V" && call.vat.has_goods);
  };
  // A discount whose basis is nothing (no cash share to spread it by) is
  // spread by what the lines have outstanding, or put on the first line:
  // dividing by the basis would post no number at all.
  const double discount_basis = call.vat.has_goods ? basis : amount;
  const bool by_outstanding = vl_round(discount_basis) == 0;
  double outstanding_total = 0;
  for (const vl_invoice_row& row : call.rows)
    for (int i = 0; i < 10; ++i)
      if (posted_line(row, i)) outstanding_total += row.line_amount(i) - row.paid.line_paid[i];
  const bool on_first_line = by_outstanding && vl_round(outstanding_total) == 0;
  // The discount is spread by running totals, so that its rounded parts add up to the whole: at
  // two decimals, 10.00 over three equal lines runs 3.33, 6.67, 10.00 and gives 3.33, 3.34 and
  // 3.33.
  double share_sum = 0, discount_apportioned = 0;
  bool first_line = true;
  for (const vl_invoice_row& row : call.rows) {
    for (int i = 0; i < 10; ++i) {
      if (!posted_line(row, i)) continue;
      const std::string vote_code = vl_vote_code_of(row.code(i));
      const double share = vote_line_share(row, i, amount);
      vl_apportion_rec line = vote_work_row(row, i, vote_code);
      line.amount = line.original = share;
      double maximum = row.line_amount(i) - row.paid.line_paid[i];
      // The maximum takes the sign of the share so that the two can be compared: a line with 100
      // outstanding and a share of -40 has a maximum of -100.
      if ((maximum < 0) != (share < 0) && maximum != 0 && share != 0) maximum = -maximum;
      line.maximum = maximum;
      // One line whose share differs from its maximum is enough to make the split worth offering
      // to the operator.
      if (vl_round(share - maximum) != 0) call.not_settled = true;
      if (!vote_work_write(call, line)) return false;
      auto vat = call.vat.records.find(row.vat_code(i));
      if (call.vat.has_goods && vat != call.vat.records.end() && !trimmed_right(row.vat_code(i)).empty()) {
        const int method = vat->second.method;
        // Method 3 puts the VAT on a control account found from the first character of the line's
        // code; other methods keep it on the line's own vote code. The code is not empty here, as
        // posted_line has checked it.
        const char* control = method == 3 ? vl_vat_control_account(row.code(i)[0]) : "";
        if (!control) {
          vl_read_failed(vl_sysdir_name().c_str());
          return false;
        }
        const std::string vat_vote_code = method == 3 ? std::string(control) : vote_code;
        vl_apportion_rec vat_row = vote_work_row(row, i, vat_vote_code);
        // The kind carries the VAT method to the later steps: the posting joins kind 1 to the
        // goods share before it, and the paid-to-date update gathers kinds 1 to 3 separately.
        vat_row.kind = method;
        vat_row.amount = vat_row.original = vl_vat_share(vat->second, share);
        vat_row.maximum = vat->second.other_total;
        vl_set_text(vat_row.type, 0, sizeof vat_row.type, "V");
        if (!vote_work_write(call, vat_row)) return false;
      }
      if (vl_round(discount) != 0) {
        // The weight must follow the same choice as the total it is divided by, or the running
        // total would not arrive at the discount.
        const double weight = on_first_line    ? (first_line ? 1 : 0)
                              : by_outstanding ? row.line_amount(i) - row.paid.line_paid[i]
                                               : share;
        const double weights = on_first_line ? 1 : by_outstanding ? outstanding_total : discount_basis;
        const double apportioned = vl_round((share_sum + weight) / weights * discount);
        share_sum = vl_round(share_sum + weight);
        vl_apportion_rec discount_row = vote_work_row(row, i, vote_code);
        discount_row.kind = -1;
        // Only the step since the previous line is stored, as a negative amount, because the
        // discount lowers what the rows add up to.
        discount_row.amount = discount_row.original = vl_round(-(apportioned - discount_apportioned));
        discount_apportioned = apportioned;
        discount_row.maximum = discount;
        vl_set_text(discount_row.vat_code, 0, sizeof discount_row.vat_code, "");
        vl_set_text(discount_row.type, 0, sizeof discount_row.type, "");
        if (!vote_work_write(call, discount_row)) return false;
      }
      first_line = false;
    }
  }
  std::vector<vl_apportion_rec> rows = vote_work_rows(call.work);
  double sum = 0;
  for (const vl_apportion_rec& r : rows) sum += r.amount;
  // Rounding can leave the rows off the amount less the discount: for 100.00, three shares of
  // 33.33 make 99.99, and the first row takes the missing 0.01.
  const double difference = vl_round(amount - discount - sum);
  if (!rows.empty() && difference != 0) {
    char key[121];
    std::snprintf(key, sizeof key, "%.10s", rows.front().sequence);
    vl_apportion_rec first{};
    if (ARead(call.work, readmode::exact, key, 1, 1, &first, sizeof first) < 0) return false;
    first.amount = vl_round(first.amount + difference);
    // The original moves as well, so that vl_apportion_restore puts back a split that still adds
    // up.
    first.original = vl_round(first.original + difference);
    if (ARewrite(call.work, &first, sizeof first, 0) < 0) return false;
  }
  return true;
}

bool vl_partial_payment(const vote_apportion_call& call, double amount) {
  if (call.rows.empty()) return false;
  const vl_invoice_row& row = call.rows.front();
  // Judged on the first row alone. With paid rows, a payment is partial when it falls short of
  // what is outstanding; without them any difference from the total counts, so 120 against an
  // invoice of 100 is partial too.
  if (row.has_paid) return vl_round(row.total() - row.paid.paid_total) > vl_round(amount);
  return vl_round(amount) != vl_round(row.total());
}

// The paid-to-date rows of the invoice get their shares; the VAT shares go
// to the invoice's VAT lines by VAT method. Discount shares settle their
// line as cash does: the paid total and the line's paid amount grow by them.
bool vl_update_paid_amounts(vote_apportion_call& call, double amount, double discount, const std::string& type) {
  const bool first_method = type.size() > 1 && type[1] == 'P';
  double accumulators[4] = {0, 0, 0, 0};
  const std::vector<vl_apportion_rec> work = vote_work_rows(call.work);
  for (vl_invoice_row& row : call.rows) {
    for (const vl_apportion_rec& share : work) {
      if (std::memcmp(share.invoice_key, row.bytes.data(), vl_invoice_key_size) != 0) continue;
      // VAT shares are held back by method, since they belong to the invoice's VAT lines and not
      // to the goods line they were worked out from.
      if (share.kind == 0) row.paid.line_paid[share.line] += share.amount;
      else if (share.kind > 0 && share.kind <= 3) accumulators[share.kind] += share.amount;
      else if (share.kind < 0) row.paid.line_paid[share.line] -= share.amount;
    }
  }
  // Worked out before the loop, which overwrites the first row's own total; each row of the
  // invoice gets the same figure.
  const double paid_total = call.rows.front().paid.paid_total + amount + discount;
  for (vl_invoice_row& row : call.rows) {
    for (int i = 0; i < 10; ++i) {
      if (row.code(i).empty() || row.type(i) != "V") continue;
      const int method = first_method ? vl_vat_method(row.vat_code(i).c_str()) : vl_vat_method_b(row.vat_code(i).c_str());
      double& accumulator = accumulators[method >= 0 && method <= 3 ? method : 0];
      const double outstanding = row.line_amount(i) - row.paid.line_paid[i];
      // VAT lines are filled in order: with 15 gathered and 10 outstanding, the first is paid in
      // full and 5 go on to the next VAT line of that method, on this row or a later one.
      if (accumulator > outstanding) {
        row.paid.line_paid[i] = row.line_amount(i);
        accumulator -= outstanding;
      } else if (accumulator != 0) {
        row.paid.line_paid[i] += accumulator;
        accumulator = 0;
      }
    }
    row.paid.paid_total = paid_total;
    if (!vl_invoice_paid_rewrite(row)) return false;
  }
  return true;
}

bool vl_mark_invoice_paid(vote_apportion_call& call) {
  for (vl_invoice_row& row : call.rows) {
    // A reference into the row's bytes, so that the rewrite below stores the new letter. Rows with
    // other letters, including P and F from an earlier call, are left as they are.
    char& status = row.bytes[vl_invoice_at::status];
    if (status != 'Y' && status != 'H') continue;
    status = status == 'Y' ? 'P' : 'F';
    if (!vl_invoice_rewrite(row)) return false;
  }
  return true;
}

bool jc_code_exists(const char* table, const std::string& code) {
  const vl_run_state& run = vl_run();
  int handle = -1;
  // A table that cannot be opened gives the same answer as a missing code, so the job line then
  // falls back on its default.
  if (AOpen((run.jc_directory + table).c_str(), nullptr, 0, &handle, 0, 0) < 0 || handle < 0) return false;
  // The job-costing codes are keyed blank-padded to 10.
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", code.c_str());
  const int status = ARead(handle, readmode::exact, key, 1, 0, nullptr, 0);
  dbi_close(handle, 0);
  return vl_row_found(status, table);
}

void vl_write_job_line(const vl_apportion_rec& work, const std::string& date, double amount) {
  const vl_run_state& run = vl_run();
  std::string job = trimmed_right(vl_text(work.job, 0, 11));
  std::string expense = trimmed_right(vl_text(work.expense, 0, 11));
  // An unknown job or expense gives way to the run's default; with no default set, the unknown
  // code is written as it stands.
  if (!jc_job_exists(job.c_str()) && !run.default_job.empty()) job = run.default_job;
  const std::string& default_expense = run.side ? run.default_revenue : run.default_expense;
  if (!jc_expense_exists(expense.c_str()) && !default_expense.empty()) expense = default_expense;
  const std::string key = vl_text(work.invoice_key, 0, vl_invoice_key_size);
  char line[200];
  // The size checks on the key matter because substr throws when its start lies past the end of
  // the text.
  std::snprintf(line, sizeof line, "%-10.10s%-10.10s%-8.8s%-20.20s%-1.1s%20.5f%20.5f%-10.10s%-10.10s\n", job.c_str(),
                expense.c_str(), date.c_str(), vl_text(work.document_text, 0, 33).c_str(), run.side ? "R" : "P", 0.0,
                amount, key.size() > 6 ? key.substr(6, 10).c_str() : "", key.size() > 14 ? key.substr(14, 10).c_str() : "");
  vl_write_job_text(line);
}

void vl_post_apportioned_rows(const vote_apportion_call& call, const std::string& batch, const std::string& date,
                              const std::string& type, bool job_vote, const std::string& second_date) {
  const double sign = vl_ledger_sign(type);
  const std::vector<vl_apportion_rec> rows = vote_work_rows(call.work);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const vl_apportion_rec& row = rows[n];
    double amount = row.amount;
    // A VAT share of kind 1 goes into one ledger line with the goods share just before it, 100 and
    // 20 posting as 120, and the extra step of n keeps it from being posted again. Other kinds get
    // a line of their own.
    if (row.kind == 0 && n + 1 < rows.size() && rows[n + 1].kind == 1) amount += rows[++n].amount;
    const double signed_amount = amount * sign;
    vl_write_ledger_line(trimmed_right(vl_text(row.vote_code, 0, 17)), batch, date,
                         trimmed_right(vl_text(row.code, 0, 17)), signed_amount, signed_amount,
                         vl_text(row.vat_code, 0, 3), vl_text(row.type, 0, 1), second_date);
    // The job line takes the amount without the ledger sign, including any VAT joined above.
    if (job_vote && !trimmed_right(vl_text(row.job, 0, 11)).empty()) vl_write_job_line(row, date, amount);
  }
}

}  // namespace

bool jc_job_exists(const char* job) { return jc_code_exists("jcmast.m", job ? job : ""); }
bool jc_expense_exists(const char* expense) { return jc_code_exists("jcexps.m", expense ? expense : ""); }

// Settles one invoice in a fixed order: find its basis, take its part of the pool, write the work
// table, offer it for changes, store the paid figures, then post. pool and pool_basis belong to
// the caller and are reduced here, so the same pair must be carried from invoice to invoice. An
// invoice without rows leaves both untouched.
void vl_apportion_payment(const std::string& reference, double amount, double discount, const std::string& account,
                          const std::string& batch, const std::string& date, const std::string& type, bool job_vote,
                          double& pool, double& pool_basis, const std::string& second_date) {
  vl_run_state& run = vl_run();
  vote_apportion_call call;
  call.rows = vl_invoice_rows(account, reference);
  if (call.rows.empty()) return;
  const bool first_method = type.size() > 1 && type[1] == 'P';
  double goods_shares = 0, other_shares = 0;
  // This first pass gathers the basis and the complete VAT list, which has to exist before any
  // share is written.
  for (const vl_invoice_row& row : call.rows) {
    for (int i = 0; i < 10; ++i) {
      if (row.code(i).empty()) continue;
      const bool goods = row.type(i) == "G";
      (goods ? goods_shares : other_shares) += vote_line_share(row, i, amount);
      call.vat.add(row.vat_code(i), first_method, goods, row.line_amount(i));
    }
  }
  const double basis = run.no_goods ? other_shares : goods_shares;
  double pool_share = 0;
  // Dividing by the basis still left hands out the pool without a remainder: 30 over bases of 100
  // and 200 gives 10, leaving 20 and 200, and the next invoice then takes all 20. A pool left with
  // no basis goes whole to this invoice.
  if (pool_basis != 0 && pool != 0) pool_share = basis / pool_basis * pool;
  else if (pool_basis == 0 && pool != 0) pool_share = pool;
  pool -= pool_share;
  pool_basis -= basis;
  discount += pool_share;
  if (!vl_apportion_work_open(call.work, call.work_path)) {
    run.write_failed = true;
    return;
  }
  if (!vote_apportion_rows(call, amount, discount, basis)) run.write_failed = true;
  const bool partial = vl_partial_payment(call, amount);
  // The operator is asked before the transaction opens, so that it does not wait on the keyboard.
  // The returned key is not needed, as refused changes have already been put back in the work
  // table.
  if (partial && call.not_settled && !run.write_failed) vl_manual_apportion(call.work);
  {
    TransactionScope transaction;
    bool stored = true;
    if (partial) {
      if (!call.rows.front().has_paid) stored = vl_create_paid_rows(call.rows);
    } else {
      stored = vl_mark_invoice_paid(call);
    }
    // A full payment of an invoice without paid rows changes only its status; paid figures are
    // updated where such rows exist.
    if (stored && call.rows.front().has_paid) stored = vl_update_paid_amounts(call, amount, discount, type);
    if (!stored || !transaction.commit()) run.write_failed = true;
  }
  vl_post_apportioned_rows(call, batch, date, type, job_vote, second_date);
  // This comes last because the posting still reads the work table and this call removes it.
  vl_apportion_work_close(call.work, call.work_path);
}

// With add set, the full line amounts, not the outstanding ones, are added to what goods and other
// already hold, so the caller must start both sums. Without it they are left alone.
bool vl_invoice_found(const std::string& account, const std::string& reference, double& goods, double& other,
                      bool add) {
  const std::vector<vl_invoice_row> rows = vl_invoice_rows(account, reference);
  if (!add) return !rows.empty();
  for (const vl_invoice_row& row : rows)
    for (int i = 0; i < 10; ++i)
      if (!row.code(i).empty()) (row.type(i) == "G" ? goods : other) += row.line_amount(i);
  return !rows.empty();
}
