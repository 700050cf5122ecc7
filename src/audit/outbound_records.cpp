// Change records of the outbound tables: their numbering and their fields,
// taken from the source rows by offset.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_source.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Turns a source row into a fixed-layout change record and appends it to the outbound table of its
// kind. WriteChangeRecord wraps the row in an OutboundSource, picks the kind letter, lets
// outbound_records_fill choose the filler for the file number, and only then asks
// NextChangeSequence for a number. That call leaves the table's last record locked, so the write
// and then FileUnlock must follow it in that order. Failures travel as a zero length or a null
// number, with the reason in the status code, and end as one line in the log.
constexpr long long kLastSequence = 9999999999LL;

// Copies a text of the source (at most n characters, the field's room at
// most) into a field, terminated.
template <std::size_t N>
void put(char (&field)[N], const OutboundSource& source, int offset, std::size_t n = N - 1) {
  const std::string text = source.text(offset, std::min(n, N - 1));
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

template <std::size_t N>
void outbound_records_put_text(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

long today() {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return datchk(Getsysdate());
}

// The caller's update flag counts only for the kinds not listed here: an invoice is 'C' even with
// the flag set, and a credit stop is 'U' even without it.
char change_letter(int file, int update) {
  switch (file) {
    case oupcr_file: return 'U';
    case ouppt_file: case oupprep_file: return 'X';
    case ouprma_file: return 'C';
    default: return update ? 'U' : 'C';
  }
}

void customer_details(ouppl_rec& r, const OutboundSource& s, char kind) {
  put(r.customer, s, 0);
  put(r.name, s, 20);
  // Source lines start 34 bytes apart, at 54, 88, 122 and 156, and give 30 characters each; the
  // next step would land on 190, the telephone.
  for (int line = 0; line < 4; ++line) put(r.address[line], s, 54 + 34 * line, 30);
  put(r.postcode, s, 769, 10);
  put(r.code_250, s, 348, 3);
  put(r.text_254, s, 834);
  put(r.telephone, s, 190, 18);
  put(r.text_344, s, 865, 18);
  put(r.fax, s, 803, 18);
  put(r.currency, s, 234);
  if (r.currency[0] == '\0') outbound_records_put_text(r.currency, SysKeyValue("BASECURR", "10"));
  put(r.language, s, 658, 3);
  // One number feeds two fields: a limit of -1 sets the stop flag and is still written out as the
  // text "-1.00000".
  const double limit = s.number(391);
  outbound_records_put_text(r.credit_stopped, limit == -1 ? "Y" : "N");
  put(r.carrier, s, 680, 10);
  outbound_records_put_text(r.consolidated, s.character(457) == 'O' ? "Y" : "N");
  char limit_text[64];
  std::snprintf(limit_text, sizeof limit_text, "%-20.5f", limit);
  // A limit of 2500 becomes "2500.00000" and ten blanks. The width in the format is only a
  // minimum, so the cut to 20 characters drops trailing decimals once a number has 15 or more
  // digits before the point.
  outbound_records_put_text(r.credit_limit, std::string(limit_text).substr(0, 20));
  put(r.vat_code, s, 224);
  put(r.registration, s, 691);
  put(r.account_invoiced, s, 262);
  if (kind == 'C') r.created = static_cast<std::int32_t>(today());
}

void credit_stop(oupcr_rec& r, const OutboundSource& s) {
  put(r.customer, s, 0);
  outbound_records_put_text(r.credit_stopped, s.number(391) == -1 ? "Y" : "N");
}

// The memo row's stock item is read by its warehouse and product; a missing
// one leaves its fields empty. False when the stock table failed.
bool memo_allocation(ouppm_rec& r, const OutboundSource& s) {
  put(r.account, s, 36);
  put(r.account_again, s, 36);
  r.quantity = s.number(134);
  put(r.stock_key, s, 0, 22);
  put(r.serial_no, s, 108, 20);
  put(r.stock_key_again, s, 0, 22);
  char key[121];
  std::snprintf(key, sizeof key, "%s", s.text(0, 22).c_str());
  std::vector<char> stock(stock_size, '\0');
  const int read = outbound_row_read(FileRead(stock_file, 1, "D", 1, key, 0, stock.data(), 0));
  if (read < 0) return false;
  // Zeroed again so that nothing the read may have left reaches the record; the two padded texts
  // below then come out as 20 blanks each and the description as an empty text.
  if (read == 0) std::fill(stock.begin(), stock.end(), '\0');
  const OutboundSource item(stock.data(), static_cast<int>(stock_size));
  char texts[64];
  // The first text is left-aligned and the second right-aligned in 10 characters each: "AB" and
  // "7" give AB, 17 blanks and 7.
  std::snprintf(texts, sizeof texts, "%-10.10s%10.10s", item.text(452, 10).c_str(), item.text(36, 10).c_str());
  outbound_records_put_text(r.stock_texts, texts);
  char product[32];
  std::snprintf(product, sizeof product, "%-20.20s", item.text(2, 20).c_str());
  outbound_records_put_text(r.product, product);
  put(r.description, item, 386);
  return true;
}

void stock_item(ouppt_rec& r, const OutboundSource& s) {
  put(r.stock_key, s, 0);
  put(r.description, s, 386);
  put(r.text_101, s, 24, 8);
  put(r.text_110, s, 430);
  put(r.text_112, s, 430);
  put(r.text_114, s, 592);
  put(r.text_129, s, 1667);
  r.value_140 = s.number(1410);
  r.published = static_cast<std::int32_t>(today());
  put(r.text_152, s, 332, 4);
  put(r.text_157, s, 1602, 4);
  outbound_records_put_text(r.serial_flag, s.character(450) == 'S' ? "Y" : "N");
}

void warehouse_row(oupprep_rec& r, const OutboundSource& s) {
  put(r.text_13, s, 58);
  put(r.text_40, s, 0);
  r.day = static_cast<std::int32_t>(datchk(s.text(82, 8).c_str()));
}

void coded_row(oupline_rec& r, const OutboundSource& s) {
  put(r.code, s, 0, 4);
  put(r.text, s, 22);
  put(r.code_43, s, 86, 4);
}

void queue_movement(oupste_rec& r, const OutboundSource& s) {
  put(r.stock_key, s, 0, 22);
  put(r.warehouse, s, 0, 2);
  put(r.bin, s, 94);
  r.quantity = s.number(180);
  put(r.serial_no, s, 50, 20);
}

// The number that follows the prefix in the reference at 30.
void outbound_records_prefixed_invoice(ouprma_rec& r, const OutboundSource& s) {
  const std::string prefix = SysKeyValue("OUPREFIX", "00");
  const std::string reference = s.text(30, OutboundSource::kTextMost);
  // Cuts by the prefix's length. With a prefix of three characters, "INV00042" leaves "00042",
  // which is stored as "42"; a reference no longer than the prefix is stored as "0".
  const std::string rest = reference.size() > prefix.size() ? reference.substr(prefix.size()) : "";
  char number[32];
  std::snprintf(number, sizeof number, "%ld", std::strtol(rest.c_str(), nullptr, 10));
  outbound_records_put_text(r.number, number);
  put(r.text_24, s, 14, 10);
}

// The record of a kind, filled from the source; its length, 0 when a table
// it reads failed.
std::size_t outbound_records_fill(int file, const OutboundSource& source, char kind, std::vector<char>& record) {
  // The null pointer passed in only names the type and is never read through. The record is sized
  // and zeroed here, so unset fields, terminators and the tail are zero; the pointer returned is
  // good until the vector is resized or cleared.
  const auto as = [&record](auto* type) {
    record.assign(sizeof *type, '\0');
    return reinterpret_cast<decltype(type)>(record.data());
  };
  switch (file) {
    case ouppl_file: customer_details(*as(static_cast<ouppl_rec*>(nullptr)), source, kind); break;
    case oupcr_file: credit_stop(*as(static_cast<oupcr_rec*>(nullptr)), source); break;
    case ouppm_file:
      if (!memo_allocation(*as(static_cast<ouppm_rec*>(nullptr)), source)) record.clear();
      break;
    case ouppt_file: stock_item(*as(static_cast<ouppt_rec*>(nullptr)), source); break;
    case oupprep_file: warehouse_row(*as(static_cast<oupprep_rec*>(nullptr)), source); break;
    case oupline_file: coded_row(*as(static_cast<oupline_rec*>(nullptr)), source); break;
    case oupste_file: queue_movement(*as(static_cast<oupste_rec*>(nullptr)), source); break;
    case ouprma_file: outbound_records_prefixed_invoice(*as(static_cast<ouprma_rec*>(nullptr)), source); break;
    default: record.clear(); break;
  }
  return record.size();
}

}  // namespace

void log_not_published(int file, const char* why) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", file);
  printlog(fmsg("oup_not_written", number, why, 0), 0);
}

const char* NextChangeSequence(int file, int length) {
  static char sequence[11];
  std::vector<char> last(static_cast<std::size_t>(length), '\0');
  char key[121] = {};
  int status;
  // The last record is held until the new one is written: writers of one
  // table take turns on it, so no number is given twice. Another writer's
  // hold is waited out up to the run's lock-wait bound.
  LockWait wait(std::string("last change record of ") + FileName(file));
  for (;;) {
    status = FileRead(file, 2, "L", 1, key, 1, last.data(), 0) ? dbstatus::ok : *Geterrcode();
    if (status != dbstatus::locked || !wait.again()) break;
  }
  if (status == dbstatus::end_of_file || status == dbstatus::missing) {
    std::snprintf(sequence, sizeof sequence, "0000000000");
    return sequence;
  }
  if (status < 0) return nullptr;
  // The number is read from at most 10 characters: "0000000041" gives 42, written back as
  // "0000000042". The zero padding makes the key's text order the numeric order, so the last
  // record carries the highest number.
  const long long next = std::atoll(std::string(last.data(), strnlen(last.data(), 10)).c_str()) + 1;
  // An eleventh digit would push the terminator out of the 11 bytes copied below.
  if (next > kLastSequence) {
    *Geterrcode() = dbstatus::duplicate;  // every number is taken
    return nullptr;
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "%010lld", next);
  std::memcpy(sequence, digits, sizeof sequence);
  return sequence;
}

void WriteChangeRecord(int file, const void* source_row, int update) {
  const OutboundSource source(static_cast<const char*>(source_row), OutboundSource::LengthOf(file));
  std::vector<char> record;
  const char kind = change_letter(file, update);
  // Filled before numbering, so the memo's stock read happens before the lock is taken and a
  // failed fill uses no number.
  if (outbound_records_fill(file, source, kind, record) > 0) {
    if (const char* sequence = NextChangeSequence(file, static_cast<int>(record.size()))) {
      // Only the 10 digits are copied; byte 10 stays the zero terminator. A number exists only in
      // a written record, so when nothing was written the next call works out the same one again.
      std::memcpy(record.data(), sequence, 10);
      record[11] = kind;
      if (!FileWrite(file, 2, record.data(), 0)) log_not_published(file, status_name(*Geterrcode()));
    } else {
      log_not_published(file, status_name(*Geterrcode()));
    }
  } else if (file >= ouppl_file && file <= ouprma_file) {
    log_not_published(file, status_name(*Geterrcode()));  // a table the record takes fields from failed
  }
  FileUnlock(file, 2);
}
