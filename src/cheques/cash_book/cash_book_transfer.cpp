// The transfer records of a cash-book batch.
#include "src/cheques/cash_book/cash_book_transfer.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <map>

#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/line_amounts.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote/vote_cash_book_rows.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/salesledger/posting_files/posting_line.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

// Turns the documents of a batch into nominal transfer rows and, where installed, into a nominal
// posting file and a project file. After open, write_page splits the lines of each page into net
// and VAT rows and adds them to totals by effective year and period. write_bank_side then writes
// the opposite rows from those totals and clears them, so it must follow the pages it balances.
// Rows of both kinds go through write_row, which stores the row first and then writes its posting
// line. cash_book_transfer_text separately writes the bank movements, one text line a document.
constexpr int cevat_file = 3;

std::string transfer_text(const char* field, std::size_t width) { return field_text(field, width); }

// A nominal line: a payment keeps its sign, a receipt is negated.
double transfer_signed(const cash_book_run& run, double amount) { return run.mode == 'P' ? amount : -amount; }

// The bank's own movement, the other side of the nominal lines: a receipt
// raises the bank's balance, a payment lowers it.
double bank_movement(const cash_book_run& run, double amount) { return -transfer_signed(run, amount); }

// The VAT code's rate and posting account; false when not on file.
bool transfer_vat_code(const char* code, double* rate, std::string* account) {
  // The code is padded to three characters to match the key of the VAT table.
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  cevat_rec row{};
  // A missing code and a failed read give the same answer, and write_page gives up the page on
  // either.
  if (!FileRead(cevat_file, 0, "D", 1, key, 0, &row, 0)) return false;
  *rate = row.vat_rate;
  *account = transfer_text(row.nominal_account, sizeof row.nominal_account);
  return true;
}

}  // namespace

// The nominal period of a row and the date that goes with it: outside
// "INTPHASE" 4 a row of the posting year posts to its effective period,
// dated at that period's end (today when the end is not found); otherwise
// to the posting period, dated today. Each period's end is looked up in
// the calendar once a run.
std::pair<std::string, std::string> cash_book_transfer::period_of(const cbnlpt_rec& row) {
  const std::string posting = transfer_text(row.period, sizeof row.period);
  const std::string effective = transfer_text(row.effective_period, sizeof row.effective_period);
  const std::string year = transfer_text(row.effective_year, sizeof row.effective_year);
  const std::string& posting_year = run_.settings.year;
  // The years are compared by their last two digits, so "2024" and "24" agree. An empty year
  // matches nothing, though as a number it would equal "00".
  const bool same_year = !year.empty() && !posting_year.empty() &&
                         std::atoi(year.c_str()) % 100 == std::atoi(posting_year.c_str()) % 100;
  if (run_.settings.intphase4 || effective.empty() || !same_year) return {posting, Getsysdate()};
  // The pair is entered before the calendar is asked, under a key such as "2024 03". When no end
  // is found the empty text stays, so later rows of that period take today's date without another
  // search.
  const auto [known, added] = period_ends_.try_emplace(year + " " + effective);
  if (added) {
    char end[16] = "";
    const int calendar = FileHandle(kCecaldrFile, 1);
    if (calendar >= 0 && period_end_date(effective.c_str(), year.c_str(), end, "", calendar)) known->second = end;
  }
  return {effective, known->second.empty() ? std::string(Getsysdate()) : known->second};
}

namespace {

std::string transfer_path(const char* name) {
  char path[PATH_TEXT_SIZE + 64];
  evalpath(path, CBFilesDir(), name);
  return path;
}

}  // namespace

// The batch's conversion stands in until a page brings its own, so the bank side has one from the
// start.
cash_book_transfer::cash_book_transfer(const cash_book_run& run) : run_(run), last_conversion_(run.conversion) {}

// The result of closing is lost here; a caller that must know whether the files were written
// completely calls close itself.
cash_book_transfer::~cash_book_transfer() { (void)close(); }

// Opens the transfer table, then the project file, then the posting file with its header. A
// failure part way returns false and leaves what is already open to close or the destructor.
bool cash_book_transfer::open() {
  const bool numbered = run_.settings.nl_extended;
  const bool euro = cash_book_converts();
  // Numbered rows take precedence: with "CBNLEXT" the table is cbnlptx.m with or without DA0659,
  // because its rows have room for the conversion's rates.
  const std::string path = transfer_path(numbered ? "cbnlptx.m" : euro ? "cbnlpte.m" : "cbnlpt.m");
  handle_ = dbi_open(path.c_str(), 2, 0, 0);
  // The table is created only when it does not exist; one that is held or damaged must not be
  // replaced and falls through to the error below.
  if (handle_ < 0 && dbstatus::no_row(*Geterrcode())) {
    // A row is its own key: equal rows are one posting.
    const int whole = euro ? sizeof(cbnlpte_rec) : sizeof(cbnlpt_rec);
    // The numbered table's key is 38 characters, 32 for bank account and nominal code and 6 for
    // the sequence. In the other two the key spans the whole row.
    const int created = numbered ? dbi_create(path.c_str(), 0, sizeof(cbnlptx_rec), 0, 1, 0, 38)
                                 : dbi_create(path.c_str(), 0, whole, 0, 1, 0, whole);
    if (created < 0) return false;
    handle_ = dbi_open(path.c_str(), 2, 0, 0);
  }
  if (handle_ < 0) {
    if (*Geterrcode() == dbstatus::table_held) fpopmsg("nldist_locked", 0);
    return false;
  }
  // The group number is drawn only once the table is open, so a locked table does not use one up.
  group_ = NextNLGroupNo("cb");
  if (run_.settings.projects) {
    char project_name[32];
    std::snprintf(project_name, sizeof project_name, "prp%05d.t", uniqueno());
    char project_path[PATH_TEXT_SIZE + 64];
    evalpath(project_path, WorkDir(), project_name);
    project_name_ = project_path;
    projects_ = std::fopen(project_name_.c_str(), "w");
    if (!projects_) return false;
  }
  // Without nominal posting the posting file stays closed, and write_row takes that as the sign to
  // store the table row alone.
  if (!run_.settings.nl_post) return true;
  char name[64];
  std::snprintf(name, sizeof name, "cbp%d.t", uniqueno());
  char path_text[PATH_TEXT_SIZE + 64];
  evalpath(path_text, WorkDir(), name);
  posting_name_ = path_text;
  posting_ = std::fopen(posting_name_.c_str(), "w");
  if (!posting_) return false;
  // With posting period 03 and nominal period 05 in the same ledger year, the header is marked
  // 'N'. The periods are compared as numbers, so "3" and "03" are the same.
  const bool before_ledger = std::atoi(run_.period) < std::atoi(run_.settings.nl_period.c_str()) &&
                             run_.settings.year == trimmed_right(NLYear());
  const std::string header = nl_header_line(run_.batch, Getsysdate(), fmsg("cb_period", run_.period, 0),
                                            before_ledger ? 'N' : ' ', group_.c_str(), true);
  return std::fputs(header.c_str(), posting_) >= 0;
}

// The row in cbnlpt.m (cbnlpte.m with its conversion's rates under
// DA0659): a row equal to one stored already (the same posting twice over)
// becomes one row of the two amounts.
bool cash_book_transfer::write_stored(const cbnlpt_rec& row, const currency_conversion& conversion) {
  // The record starts zeroed because its bytes are its key: a stray byte would make two equal
  // postings look different.
  cbnlpte_rec stored{};
  stored.row = row;
  const bool euro = cash_book_converts();
  if (euro) {
    stored.rate = conversion.exchange_rate1;
    std::snprintf(stored.rate_operator, sizeof stored.rate_operator, "%.1s", conversion.operator1);
    stored.cross_rate = conversion.exchange_rate2;
    std::snprintf(stored.cross_operator, sizeof stored.cross_operator, "%.1s", conversion.operator2);
  }
  // Without DA0659 only the leading plain row is written, matching the size with which cbnlpt.m
  // was created.
  const std::size_t size = euro ? sizeof stored : sizeof stored.row;
  int status = dbi_write(handle_, &stored, size, 0);
  // Only a duplicate goes on to be merged; success and other failures are final here.
  if (status != dbstatus::duplicate) return status >= 0;
  cbnlpte_rec kept{};
  char key[sizeof stored + 1];
  // The row holds binary amounts that may contain zero bytes, so the key is copied by length and
  // not as text.
  std::memcpy(key, &stored, size);
  key[size] = '\0';
  if (dbi_read(handle_, readmode::exact, key, 1, lockflag::lock, &kept, size) < 0) return false;
  // The amounts are part of the key, so the sum cannot be put into the stored row in place. The
  // old row is erased and a new one written: two equal postings of 50.00 leave one row of 100.00.
  if (dbi_erase(handle_, 0) < 0) return false;
  stored.row.local_amount += kept.row.local_amount;
  stored.row.bank_amount += kept.row.bank_amount;
  return dbi_write(handle_, &stored, size, 0) >= 0;
}

// The row in cbnlptx.m, numbered one past the last of its bank account and
// nominal code.
bool cash_book_transfer::write_numbered(const cbnlpt_rec& row, const cbbatch_rec* document,
                                        const currency_conversion& conversion) {
  cbnlptx_rec numbered{};
  char key[64];
  // The suffix is the highest six-digit sequence, a position behind the existing rows of this bank
  // account and nominal code.
  std::snprintf(key, sizeof key, "%-32.32s%s", row.key, "999999");
  cbnlptx_rec last{};
  double sequence = 1;
  // Positioned at the highest sequence there can be, the row before it is
  // the pair's last.
  int status = dbi_read(handle_, readmode::exact, key, 1, lockflag::none, &last, sizeof last);
  if (status == dbstatus::missing)
    status = dbi_read(handle_, readmode::previous, key, 1, lockflag::none, &last, sizeof last);
  // The row found may belong to another account or code, so its first 32 characters are compared.
  // If they match, a last row 000041 makes this one 000042; if not, the sequence starts at 1.
  if (status >= 0 && std::strncmp(last.key, row.key, 32) == 0)
    sequence = std::atof(std::string(last.key + 32, 6).c_str()) + 1;
  else if (status < 0 && !dbstatus::no_row(status))
    return false;
  char numbered_key[48];
  // Leading zeros keep the text order of the keys equal to the order of the numbers, which the
  // search for the last row depends on.
  std::snprintf(numbered_key, sizeof numbered_key, "%-32.32s%06.0f", row.key, sequence);
  std::memcpy(numbered.key, numbered_key, sizeof numbered.key);
  // The rest of the plain row, from byte 34 on, is taken over as one block. A change to the layout
  // of either record behind its key must be made in both.
  std::memcpy(numbered.body, reinterpret_cast<const char*>(&row) + 34, sizeof numbered.body);
  if (cash_book_converts()) {
    numbered.rate = conversion.exchange_rate1;
    std::snprintf(numbered.rate_operator, sizeof numbered.rate_operator, "%.1s", conversion.operator1);
    numbered.cross_rate = conversion.exchange_rate2;
    std::snprintf(numbered.cross_operator, sizeof numbered.cross_operator, "%.1s", conversion.operator2);
  } else {
    numbered.rate = row.rate;
    std::memcpy(numbered.rate_operator, row.rate_operator, sizeof numbered.rate_operator);
  }
  // A bank-side row belongs to no single document, and its analysis codes are stored as blanks.
  for (int i = 0; i < 3; ++i)
    std::snprintf(numbered.analysis[i], sizeof numbered.analysis[i], "%-10.10s", document ? document->analysis[i] : "");
  return dbi_write(handle_, &numbered, sizeof numbered, 0) >= 0;
}

// Fills the money fields of a row and leaves the others as they came. The amount given is in the
// bank's currency and is kept beside its local value, together with the rate and operator that
// lead from one to the other.
cbnlpt_rec cash_book_transfer::converted(cbnlpt_rec row, double bank_amount,
                                          const currency_conversion& conversion) const {
  row.local_amount = cash_book_local_amount(run_, bank_amount, &conversion);
  row.bank_amount = bank_amount;
  std::snprintf(row.currency, sizeof row.currency, "%-3.3s", run_.currency.c_str());
  const bool by_conversion = cash_book_converts() && !run_.currency.empty();
  row.rate = by_conversion ? conversion_rate(&conversion) : run_.rate;
  // Only '/' is kept as division; whatever else the conversion returns is stored as '*'.
  std::snprintf(row.rate_operator, sizeof row.rate_operator, "%c",
                by_conversion ? (conversion_operator(&conversion)[0] == '/' ? '/' : '*') : run_.rate_operator);
  return row;
}

// Stores the row and, when a posting file is open, adds its nominal line. The table comes first,
// so a row that could not be stored leaves no line in the file.
bool cash_book_transfer::write_row(const cbnlpt_rec& row, const cbbatch_rec* document,
                                   const currency_conversion& conversion, const std::string& project,
                                   const std::string& expense) {
  // The key holds the bank account in its first 16 characters and the nominal code in the next 16.
  const std::string code = trimmed_right(std::string(row.key + 16, 16));
  if (!(run_.settings.nl_extended ? write_numbered(row, document, conversion) : write_stored(row, conversion)))
    return false;
  if (!posting_) return true;
  nl_detail_line line;
  line.flag = "Y";
  line.origin = "CB";
  line.account = code;
  // The prefix shows the nominal ledger where the entry came from: reference 000123 becomes
  // CB000123.
  line.reference = "CB" + trimmed_right(transfer_text(row.reference, sizeof row.reference));
  line.date = transfer_text(row.date, sizeof row.date);
  line.description = transfer_text(row.narrative, sizeof row.narrative);
  line.base_amount = row.local_amount;
  // The line may be posted to another period than the one stored in the row, with a date to suit,
  // so both are taken together from period_of.
  const auto [period, period_date] = period_of(row);
  line.period = period;
  line.period_from = run_.settings.nl_period;
  line.currency_amount = row.bank_amount;
  line.period_date = period_date;
  line.currency = transfer_text(row.currency, sizeof row.currency);
  line.currency_type = run_.settings.currency_type;
  line.rate = row.rate;
  line.rate_operator = transfer_text(row.rate_operator, sizeof row.rate_operator);
  line.vat_code = transfer_text(row.vat_code, sizeof row.vat_code);
  // The bank side comes without a document, and its analysis codes are left unset.
  for (int i = 0; i < 3 && document; ++i) line.analysis[i] = transfer_text(document->analysis[i], 11);
  line.project = project;
  line.expense = expense;
  // Under DA0659 the line's conversion rates follow it.
  const std::string text = nl_detail_line_text(line) + (cash_book_converts() ? nl_emu_line(conversion) : "");
  return std::fputs(text.c_str(), posting_) >= 0;
}

// Handles up to ten lines of one page. A line gives a row for its net amount and, when it carries
// VAT within its amount, a second one on the VAT account. The first failure ends the page with
// false, and rows written before it are not taken back here.
bool cash_book_transfer::write_page(const cbbatch_rec& document, const cbbatch_rec& page,
                                    const cbbatch_xstruct& extension, const std::string& reference,
                                    const prcb_rec* allocation, const currency_conversion& conversion,
                                    const std::string& cheque) {
  const std::string bank = transfer_text(document.bank_account, sizeof document.bank_account);
  // The bank side has no document of its own and is later written with the conversion of the last
  // page.
  last_conversion_ = conversion;
  const std::string narrative_default = fmsg(run_.mode == 'P' ? "cash_book_payment" : "cash_book_receipt", 0);
  for (int i = 0; i < 10; ++i) {
    std::string code = transfer_text(page.codes[i], sizeof page.codes[i]);
    const std::string vat_code = transfer_text(page.vat_codes[i], sizeof page.vat_codes[i]);
    const char gorv = page.gorv[i][0];
    // A line without a nominal code is unused, except a VAT line, which can take its account from
    // the VAT code.
    if (code.empty() && gorv != 'V') continue;
    double amount = vemoround(transfer_signed(run_, page.amounts[i]), run_.decimals, 0);
    double vat = 0;
    double rate = 0;
    std::string vat_account;
    if (!vat_code.empty() && !transfer_vat_code(vat_code.c_str(), &rate, &vat_account)) return false;
    if (gorv == 'V') {
      // A VAT line without a code of its own goes to the VAT code's account.
      if (code.empty()) code = vat_account;
    } else if (!vat_code.empty()) {
      // The VAT is worked out on the unsigned line and then given the line's sign. If 120.00
      // contains 20.00 of VAT, a payment gives 100.00 and 20.00, a receipt -100.00 and -20.00, so
      // the two parts still add up to the line.
      vat = transfer_signed(run_, gross_line_vat(page.amounts[i], rate, extension.vat_amounts[i], run_.decimals));
      amount -= vat;
    }
    std::string narrative = transfer_text(page.narratives[i], sizeof page.narratives[i]);
    if (narrative.empty()) narrative = narrative_default;
    if (!cheque.empty()) {
      char with_cheque[24];
      // The narrative is cut to ten characters to make room for the cheque: "Stationery order"
      // with cheque 000123 becomes "Stationery000123".
      std::snprintf(with_cheque, sizeof with_cheque, "%-10.10s%-10.10s", narrative.c_str(), cheque.c_str());
      narrative = with_cheque;
    }
    // Builds the row for one part of the line. The net and the VAT row differ in nominal code and
    // amount and share the rest, including the VAT code.
    const auto row_of = [&](const std::string& nominal, double value) {
      cbnlpt_rec row{};
      std::snprintf(row.key, sizeof row.key, "%-16.16s%-16.16s", bank.c_str(), nominal.c_str());
      std::snprintf(row.reference, sizeof row.reference, "%-10.10s", reference.c_str());
      std::snprintf(row.date, sizeof row.date, "%-8.8s", transfer_text(document.date, sizeof document.date).c_str());
      std::snprintf(row.narrative, sizeof row.narrative, "%-21.21s", narrative.c_str());
      row = converted(row, value, conversion);
      std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", vat_code.c_str());
      std::snprintf(row.period, sizeof row.period, "%-2.2s", run_.period);
      std::snprintf(row.effective_date, sizeof row.effective_date, "%.8s", document.effective_date);
      std::snprintf(row.effective_period, sizeof row.effective_period, "%.2s", document.effective_period);
      std::snprintf(row.effective_year, sizeof row.effective_year, "%.4s", document.effective_year);
      return row;
    };
    bool line_row = true;
    // The net part comes first and the VAT part second. The flag is true for the first pass alone,
    // so project and expense codes are charged with the net amount and not with the VAT.
    for (const auto& [nominal, value] : {std::pair{code, amount}, std::pair{vat_account, vat}}) {
      const bool project_line = line_row;
      line_row = false;
      // A part of zero gives no row; this also drops the second pass for lines without VAT and for
      // VAT lines, whose whole amount is in the first.
      if (value == 0 || nominal.empty()) continue;
      const cbnlpt_rec row = row_of(nominal, value);
      const bool coded = project_line && allocation;
      if (!write_row(row, &document, conversion, coded ? transfer_text(allocation->projects[i], 21) : "",
                     coded ? transfer_text(allocation->expenses[i], 21) : ""))
        return false;
      // The history keeps each transaction's distribution.
      if (run_.settings.history && !cb_work_row_from_dist_row(row, page, allocation, i)) return false;
      if (project_line && projects_ && allocation) {
        // The project posting wants two digits, so a longer year is cut to its end: "2024" gives
        // "24".
        const std::string year = run_.settings.year.size() > 2
                                     ? run_.settings.year.substr(run_.settings.year.size() - 2)
                                     : run_.settings.year;
        const project_posting_source source{&document,         nominal.c_str(), reference.c_str(),
                                            narrative.c_str(), year.c_str(),    run_.period,
                                            group_.c_str(),    run_.mode,       row.local_amount};
        // Lines count from 1 in the project functions and from 0 in this loop.
        if (!write_project_posting(projects_, i + 1, *allocation, source)) return false;
      }
      // The key is the year followed by the period, such as "202403"; write_bank_side takes it
      // apart again after the fourth character.
      period_total& total = totals_[transfer_text(row.effective_year, 5) + transfer_text(row.effective_period, 3)];
      total.local += row.local_amount;
      total.bank += row.bank_amount;
      // The bank side of a period is dated with the effective date of the last row added to it.
      total.date = transfer_text(row.effective_date, sizeof row.effective_date);
    }
  }
  return true;
}

// Writes one balancing row for each effective period collected since the last call. It uses the
// reference given and the batch's date, as the row stands for the pages together.
bool cash_book_transfer::write_bank_side(const std::string& reference) {
  const std::string bank = transfer_text(run_.bank.account, sizeof run_.bank.account);
  const std::string nominal = cash_book_bank_nominal(run_);
  char narrative[32];
  std::snprintf(narrative, sizeof narrative, "%.12s%s", fmsg("cash_book_:", 0), run_.batch);
  for (const auto& [period, total] : totals_) {
    // The sign is turned round so that both sides cancel: nominal rows of 150.00 in a period give
    // a bank row of -150.00.
    const double local = vemoround(-total.local, run_.settings.local_decimals, 0);
    const double in_bank = vemoround(-total.bank, run_.decimals, 0);
    // The row is left out only if both currencies come to zero; a local remainder alone still has
    // to be balanced.
    if (local == 0 && in_bank == 0) continue;
    cbnlpt_rec row{};
    std::snprintf(row.key, sizeof row.key, "%-16.16s%-16.16s", bank.c_str(), nominal.c_str());
    std::snprintf(row.reference, sizeof row.reference, "%-10.10s", reference.c_str());
    std::snprintf(row.date, sizeof row.date, "%-8.8s", run_.batch_date);
    std::snprintf(row.narrative, sizeof row.narrative, "%-21.21s", narrative);
    row = converted(row, in_bank, last_conversion_);
    // The local amount is the sum of the rows already written, not a new conversion of the total.
    // Three rows of 1.00 divided by 3 give 0.33 each, 0.99 together, while 3.00 converted at once
    // gives 1.00 and would leave 0.01 unbalanced.
    row.local_amount = local;
    std::snprintf(row.vat_code, sizeof row.vat_code, "   ");
    std::snprintf(row.period, sizeof row.period, "%-2.2s", run_.period);
    std::snprintf(row.effective_date, sizeof row.effective_date, "%.8s", total.date.c_str());
    std::snprintf(row.effective_year, sizeof row.effective_year, "%.4s", period.c_str());
    // The start is limited to the key's length, so a key shorter than four characters gives an
    // empty period and is not read past its end.
    std::snprintf(row.effective_period, sizeof row.effective_period, "%.2s",
                  period.c_str() + std::min<std::size_t>(period.size(), 4));
    if (!write_row(row, nullptr, last_conversion_)) return false;
  }
  // Cleared so that a further bank side covers only the pages written after this one. On a failure
  // above the totals are kept.
  totals_.clear();
  return true;
}

// Can be called more than once, since the handle and both files are reset as they are closed. The
// result matters: buffered text may reach the disk only now, so a write error can first appear
// here.
bool cash_book_transfer::close() {
  if (handle_ >= 0) dbi_close(handle_, 0);
  handle_ = -1;
  bool closed = true;
  for (std::FILE** file : {&posting_, &projects_}) {
    if (*file && std::fclose(*file) != 0) closed = false;
    *file = nullptr;
  }
  return closed;
}

// Writes the batch's bank movements to a work file and returns its path, or an empty text when
// anything failed. The caller receives the file and has to remove it.
std::string cash_book_transfer_text(const cash_book_run& run, const std::map<std::string, std::string>& cheques,
                                    const std::map<std::string, currency_conversion>& conversions,
                                    const std::string& group) {
  char name[32];
  std::snprintf(name, sizeof name, "cbr%d.t", uniqueno());
  char path[PATH_TEXT_SIZE + 64];
  evalpath(path, WorkDir(), name);
  // A receipt's first page gives its receipt type (DA0235).
  const bool receipt_types = UsingDA0235() && run.mode == 'R';
  std::FILE* file = std::fopen(path, "w");
  if (!file) return "";
  const int scanned = batch_rows_each(run.batch, [&](const cbbatch_rec& row, const cbbatch_xstruct& extension) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    // The header values and the document's amount are taken from its first page; later pages are
    // passed over without ending the scan.
    if (fields.line != 1) return true;
    const std::string document_key(row.key, 26);
    const auto cheque = cheques.find(document_key);
    // A document with a cheque goes under the cheque's number, another under the reference in its
    // own key.
    const std::string reference = cheque != cheques.end() ? cheque->second : trimmed_left(std::string(row.key + 8, 10));
    // The effective date is preferred; the document date serves when that is blank or in
    // integration phase 4.
    const std::string date =
        transfer_text(run.settings.intphase4 || blank(row.effective_date, 8) ? row.date : row.effective_date, 9);
    // The bank's view is the opposite of the nominal one: a payment of 100.00 is written as
    // -100.00, a receipt as 100.00.
    const double amount = vemoround(bank_movement(run, row.amount), run.decimals, 0);
    const double local = cash_book_local_amount(run, amount, &cash_book_conversion_of(run, conversions, row.key));
    char year_period[8];
    std::snprintf(year_period, sizeof year_period, "%-2.2s%-2.2s",
                  run.settings.year.size() > 2 ? run.settings.year.c_str() + run.settings.year.size() - 2
                                               : run.settings.year.c_str(),
                  run.period);
    // Payments carry the batch's payment type; receipts are marked 'R' when posted item by item
    // and 'B' when posted as a batch.
    const char kind = run.mode == 'P' ? run.payment_type : run.item_posting ? 'R' : 'B';
    // Texts are padded and cut to fixed widths, so that each value keeps its column. The
    // document's own reference is written again behind the batch, which preserves it when a cheque
    // number has taken the first reference column.
    const int written =
        std::fprintf(file,
                     "%-16.16s%-4.4s%-10.10s%-8.8s%-3.3s%-8.8s%20.5f%20.5f%-10.10s%-10.10s%-"
                     "10.10s%-*.*s%-32.32s%-*.*s%-*.*s%c%-10.10s\n",
                     transfer_text(row.bank_account, sizeof row.bank_account).c_str(), year_period, reference.c_str(),
                     date.c_str(), "C/B", trimmed_left(std::string(row.key + 18, 8)).c_str(), local, amount,
                     transfer_text(row.analysis[0], 11).c_str(), transfer_text(row.analysis[1], 11).c_str(),
                     transfer_text(row.analysis[2], 11).c_str(), 10, 10, group.c_str(),
                     transfer_text(row.name, sizeof row.name).c_str(), 8, 8, run.batch, 10, 10,
                     trimmed_left(std::string(row.key + 8, 10)).c_str(), kind,
                     receipt_types ? field_text(extension.receipt_type, sizeof extension.receipt_type).c_str() : "");
    return written > 0;
  });
  bool ok = scanned == 1;
  // Closing writes out what is still buffered, so its failure spoils the file as much as a failed
  // line does.
  if (std::fclose(file) != 0) ok = false;
  // An incomplete file is removed, so that part of a batch cannot be taken for the whole.
  if (!ok) {
    std::remove(path);
    return "";
  }
  return path;
}
