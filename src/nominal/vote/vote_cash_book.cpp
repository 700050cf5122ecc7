// Cash-book batches to the vote ledger: each transaction's lines on vote
// codes, the VAT of its lines spread over its goods lines, and the bank
// total on the bank's vote code.
#include <vector>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/vote/vote_ledger_postings.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/nominal/vote/vote_vat_list.h"
#include "src/nominal/vote_code_map.h"

namespace {

constexpr int cb_row_size = 1107, cb_transaction_key = 26;
namespace cb_at {
constexpr int kind = 34, date = 214, total = 326, codes = 334, descriptions = 514, amounts = 734, types = 994,
              vat_codes = 1014, second_date = 1090;
}

struct cb_line {
  std::string code, description, type, vat_code;
  double amount = 0;
};

cb_line vote_cb_line(const char* row, int n) {
  return {trimmed_right(vl_text(row, cb_at::codes + 18 * n, 17)),
          trimmed_right(vl_text(row, cb_at::descriptions + 22 * n, 21)),
          vl_text(row, cb_at::types + 2 * n, 1), vl_text(row, cb_at::vat_codes + 4 * n, 3),
          vl_double(row, cb_at::amounts + 8 * n)};
}

// One transaction's rows (first 26 characters of the key), read from the
// buffer on; the buffer is left holding the row after them (status in it).
std::vector<std::string> vote_cb_transaction_rows(int handle, char* key, std::string& row, int& status) {
  std::vector<std::string> rows;
  const std::string transaction = row.substr(0, cb_transaction_key);
  while (vl_row_found(status, "cbbatch.m") && row.compare(0, cb_transaction_key, transaction) == 0) {
    rows.push_back(row);
    status = ARead(handle, readmode::next, key, 1, 0, row.data(), cb_row_size);
  }
  return rows;
}

void vl_post_cb_transaction(const std::vector<std::string>& rows, const std::string& batch, char type_second) {
  const double sign = type_second == 'R' ? -1 : 1;
  vl_vat_list list;
  for (const std::string& row : rows) {
    const bool payment = row[cb_at::kind] == 'P';
    for (int n = 0; n < 10; ++n) {
      const cb_line line = vote_cb_line(row.data(), n);
      if (!line.code.empty()) list.add(line.vat_code, payment, line.type == "G", line.amount);
    }
  }
  for (const std::string& row : rows) {
    const std::string date = vl_text(row.data(), cb_at::date, 8);
    const std::string second_date = vl_text(row.data(), cb_at::second_date, 11);
    for (int n = 0; n < 10; ++n) {
      const cb_line line = vote_cb_line(row.data(), n);
      if (line.code.empty() || (list.has_goods && line.type != "G")) continue;
      const std::string vote_code = vl_vote_code_of(line.code);
      vl_vat_record& vat = list.records[line.vat_code];
      const double share = list.has_goods ? vl_vat_share(vat, line.amount) : 0;
      const char* control = vat.method == 3 ? vl_vat_control_account(line.code.empty() ? ' ' : line.code[0]) : "";
      if (!control) {
        vl_read_failed(vl_sysdir_name().c_str());
        return;
      }
      const std::string vat_vote_code = vat.method == 3 ? std::string(control) : vote_code;
      if (vat.method == 1) {
        vl_write_cb_line(vote_code, batch, date, line.description, (line.amount + share) * sign,
                         (line.amount + share) * sign, line.vat_code, "G", second_date);
      } else if (list.has_goods) {
        vl_write_cb_line(vote_code, batch, date, line.description, line.amount * sign, line.amount * sign,
                         line.vat_code, "G", second_date);
        // Every goods line has its VAT line, of a share of 0 too: without a
        // VAT code it carries what the transaction's other lines without
        // one add to it.
        vl_write_cb_line(vat_vote_code, batch, date, line.description, share * sign, share * sign, line.vat_code,
                         "V", second_date);
      } else {
        // No goods: the routine takes a cash-book line's base amount from its currency amount.
        vl_write_cb_line(vat_vote_code, batch, date, line.description, share * sign, line.amount * sign,
                         line.vat_code, "V", second_date);
      }
    }
  }
}

}  // namespace

void vl_post_cb_batch(const std::string& batch, const std::string& bank, char type_second) {
  const vl_run_state& run = vl_run();
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", batch.c_str());
  std::string row(cb_row_size, '\0');
  int status = vl_read_from(run.cb_batches, key, 1, 0, row.data(), cb_row_size);
  double bank_total = 0;
  std::string last_date, last_second_date;
  const std::string batch_key = std::string(key, 8);
  while (vl_row_found(status, "cbbatch.m") && row.compare(0, 8, batch_key) == 0) {
    bank_total += vl_double(row.data(), cb_at::total);
    const std::vector<std::string> rows = vote_cb_transaction_rows(run.cb_batches, key, row, status);
    // The bank line takes the dates of the batch's last row.
    last_date = vl_text(rows.back().data(), cb_at::date, 8);
    last_second_date = vl_text(rows.back().data(), cb_at::second_date, 11);
    vl_post_cb_transaction(rows, batch, type_second);
  }
  double amount = vl_round(bank_total);
  if (type_second == 'P') amount = -amount;
  const char* bank_code = vl_bank_account_dir(bank.c_str(), type_second == 'P' ? 1 : 0);
  vl_write_cb_line(bank_code ? trimmed_right(bank_code) : "", batch, last_date, "C/M Cash Batch", amount, amount, "",
                   "", last_second_date);
}
