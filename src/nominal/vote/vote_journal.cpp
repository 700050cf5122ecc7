// Nominal journals to the vote ledger: each line on its mapped vote code; a
// line with a VAT code split into its VAT and its net amount.
#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote/vote_ledger_postings.h"
#include "src/nominal/vote/vote_posting_file.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote_code_map.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tables/nominal/journal_layout.h"

namespace {

constexpr int journal_vat_file = 3;
namespace journal_x_at {
constexpr int rate1 = 1220, rate2 = 1468, operator1 = 1716, operator2 = 1778;
}

struct vote_journal_amounts {
  double base = 0, currency = 0, second = 0;
};

// The VAT and net parts of a journal line.
struct vl_journal_split {
  std::string vat_account;
  vote_journal_amounts vat, net;
  bool has_vat = false;
};

std::string vote_journal_text(const char (&field)[2]) { return std::string(field, strnlen(field, 1)); }

void vl_write_journal_line(const nljrn_rec& page, const char* extension, const std::string& vote_code,
                           const std::string& number, const vote_journal_amounts& amounts, int i,
                           const std::string& type_text) {
  const vl_run_state& run = vl_run();
  vl_detail_line line;
  line.code = vote_code;
  line.reference = number;
  line.date = vl_text(page.journal_date, 0, 8);
  line.description = vl_text(page.line_description[i], 0, 21);
  line.amount = amounts.base;
  line.direct = ' ';
  line.origin = "NJ";
  line.period = run.period;
  line.ledger_period = run.ledger_period;
  line.currency_amount = amounts.currency;
  line.second_amount = amounts.second;
  line.period_date = line.date;
  line.currency = vl_text(page.line_currency[i], 0, 3);
  line.currency_type = vl_text(page.line_currency_type[i], 0, 2);
  line.rate = page.line_rate[i];
  // The line's amount code (column 173) and rate operator (column 174), as
  // a journal made of a posting file keeps them.
  const std::string amount_code = vote_journal_text(page.line_code3[i]);
  const std::string rate_operator = vote_journal_text(page.line_rate_operator[i]);
  line.amount_code = amount_code.empty() ? ' ' : amount_code[0];
  line.rate_operator = rate_operator.empty() ? ' ' : rate_operator[0];
  line.code3 = vl_text(page.line_code[i], 0, 3);
  line.analysis[2] = type_text;
  vl_write_posting_text(vl_detail_line_text(line));
  if (UsingDA0659()) {
    const char op1 = extension[journal_x_at::operator1 + 2 * i], op2 = extension[journal_x_at::operator2 + 2 * i];
    vl_write_posting_text(vl_emu_line(vl_double(extension, journal_x_at::rate1 + 8 * i),
                                      vl_double(extension, journal_x_at::rate2 + 8 * i), op1 ? op1 : ' ',
                                      op2 ? op2 : ' '));
  }
}

// The split of a line with a VAT code; a code missing from cevat.m has rate
// 0, so the whole line is net and no VAT line is written. A code on file
// has its VAT line, of 0 at a rate of 0.
vl_journal_split vl_journal_vat_split(const nljrn_rec& page, int i, int vat_handle) {
  vl_journal_split split;
  cevat_rec vat{};
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", vl_text(page.line_code[i], 0, 3).c_str());
  const bool found =
      vat_handle >= 0 && vl_row_found(ARead(vat_handle, readmode::exact, key, 1, 0, &vat, sizeof vat), "cevat.m");
  const double rate = found ? vat.vat_rate : 0;
  split.vat_account = found ? trimmed_right(vl_text(vat.nominal_account, 0, 17)) : "";
  split.has_vat = found;
  const int local = vl_run().local_decimals;
  const vote_journal_amounts line{
      vemoround(page.line_base_amount[i], local, 0),
      vemoround(page.line_amount[i], currency_decimals(vl_text(page.line_currency[i], 0, 3).c_str()), 0),
      vemoround(page.line_second_value[i], currency_decimals(vl_text(page.line_attribute[i], 0, 3).c_str()), 0)};
  auto part = [rate](double amount, int decimals) {
    const double vat_part = vemoround(amount * rate / (rate + 100), decimals, 0);
    return std::pair{vat_part, vemoround(amount - vat_part, decimals, 0)};
  };
  const auto base = part(line.base, local);
  const auto currency = part(line.currency, currency_decimals(vl_text(page.line_currency[i], 0, 3).c_str()));
  const auto second = part(line.second, currency_decimals(vl_text(page.line_attribute[i], 0, 3).c_str()));
  split.vat = {base.first, currency.first, second.first};
  split.net = {base.second, currency.second, second.second};
  return split;
}

void vl_write_journal_vat_lines(const nljrn_rec& page, const char* extension, const vl_journal_split& split,
                                const std::string& number, int i) {
  const std::string code = trimmed_right(vl_text(page.line_account[i], 0, 17));
  if (split.has_vat)
    vl_write_journal_line(page, extension, trimmed_right(vl_map_code(split.vat_account.c_str())), number, split.vat,
                          i, "V");
  vl_write_journal_line(page, extension, trimmed_right(vl_map_code(code.c_str())), number, split.net, i, "G");
}

}  // namespace

void vl_post_journal(const std::string& journal_number) {
  const vl_run_state& run = vl_run();
  // A company without VAT codes has every line net; a VAT table that fails
  // would post the VAT of the lines as net: the run is marked failed.
  const int vat_handle = FileHandle(journal_vat_file, 1);
  if (vat_handle < 0 && vat_handle != dbstatus::missing) vl_row_found(vat_handle, "cevat.m");
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", journal_number.c_str());
  const std::string number(key, 10);
  nljrn_rec page{};
  static char extension[nljrn_x_size];
  int status = nljrn_AReadxD(run.journals, key, 0, &page, extension);
  if (status == dbstatus::missing) status = nljrn_AReadxN(run.journals, key, 0, &page, extension);
  while (vl_row_found(status, "nljrn.m") && std::string(page.key, 10) == number) {
    for (int i = nljrn_first_line(); i < nljrn_first_line() + nljrn_line_count(); ++i) {
      const std::string code = trimmed_right(vl_text(page.line_account[i], 0, 17));
      if (code.empty()) continue;
      if (trimmed_right(vl_text(page.line_code[i], 0, 3)).empty()) {
        vl_write_journal_line(page, extension, trimmed_right(vl_map_code(code.c_str())), trimmed_right(number),
                              {page.line_base_amount[i], page.line_amount[i], page.line_second_value[i]}, i, "");
      } else {
        vl_write_journal_vat_lines(page, extension, vl_journal_vat_split(page, i, vat_handle), trimmed_right(number),
                                   i);
      }
    }
    status = nljrn_AReadxN(run.journals, key, 0, &page, extension);
  }
  FileClose(journal_vat_file, 1);
}
