// Retention lines of purchase documents: generated from the goods lines by
// the retention codes, and checked against them.
#include "src/tax/retention/retention_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/retention/retention_rows.h"

namespace {

// What the rows hold and the codes give for one retention code and type.
struct RetentionEntry {
  double percentage = 0;
  double recorded = 0;  // the retention line's amount
  double computed = 0;  // from the goods lines
  std::string nominal_account;
  std::string description;
};
// By "%3.3s%10.10s" of code and type, in key order.
using RetentionList = std::map<std::string, RetentionEntry>;

bool differ(double a, double b) { return vemoround(a, 6, 0) != vemoround(b, 6, 0); }

void put_text(char* field, std::size_t size, const std::string& text) {
  std::snprintf(field, size, "%s", fit_text(text.c_str(), static_cast<int>(size - 1)).c_str());
}

// Every field of a slot blank or 0: a free slot.
void clear_slot(retention_document_rec& row, int slot) {
  put_text(row.nominal_account[slot], sizeof row.nominal_account[slot], "");
  put_text(row.text_a[slot], sizeof row.text_a[slot], "");
  put_text(row.text_b[slot], sizeof row.text_b[slot], "");
  put_text(row.text_c[slot], sizeof row.text_c[slot], "");
  row.amount[slot] = 0;
  row.amount_currency[slot] = 0;
  put_text(row.status[slot], sizeof row.status[slot], "");
  put_text(row.text_d[slot], sizeof row.text_d[slot], "");
  put_text(row.retention_type[slot], sizeof row.retention_type[slot], "");
  put_text(row.slot_code[slot], sizeof row.slot_code[slot], "");
  put_text(row.text_e[slot], sizeof row.text_e[slot], "");
  put_text(row.text_f[slot], sizeof row.text_f[slot], "");
  put_text(row.text_g[slot], sizeof row.text_g[slot], "");
}

bool slot_free(const retention_document_rec& row, int slot) {
  return blank_text(row.nominal_account[slot], sizeof row.nominal_account[slot] - 1);
}

// The document of a row key (or of the first key given): its first 24
// characters, without the continuation number.
std::string document_of(const char* key) {
  char document[document_key_width + 1];
  std::snprintf(document, sizeof document, "%-24.24s", key ? key : "");
  return document;
}

bool of_document(const retention_document_rec& row, const std::string& document) {
  return std::strncmp(row.key, document.c_str(), document_key_width) == 0;
}

// The next row of the document after the key (mode next; mode exact: the
// row of the key itself), read with the lock asked for: 1 when there is one,
// 0 when the document has no further row, -1 when the table could not be
// read. The next document's row is only looked at, never locked.
int next_row_of(int handle, int mode, char* key, const std::string& document, int lock,
                retention_document_rec* row) {
  const int status = ARead(handle, mode, key, 1, lockflag::none, row, sizeof *row);
  if (status == dbstatus::end_of_file || (status == dbstatus::missing && mode == readmode::exact)) return 0;
  if (status < 0) return -1;
  if (!of_document(*row, document)) return 0;
  if (lock && ARead(handle, readmode::exact, key, 1, lock, row, sizeof *row) < 0) return -1;
  return 1;
}

// Reads the rows of the first key's document (the row of the first key and
// its continuation rows); each one is handed to visit. A later document's
// lines are its own: the reading stops before its first row. False when the
// table could not be read (or visit fails).
template <typename Visit>
bool each_row(int handle, const char* first_key, int lock, Visit visit) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", first_key ? first_key : "");
  const std::string document = document_of(first_key);
  retention_document_rec row{};
  int read = next_row_of(handle, readmode::exact, key, document, lock, &row);
  if (read == 0) read = next_row_of(handle, readmode::next, key, document, lock, &row);
  for (; read == 1; read = next_row_of(handle, readmode::next, key, document, lock, &row))
    if (!visit(row)) return false;
  return read == 0;
}

// The retention codes read while collecting, the last one kept.
class CodeReader {
 public:
  const cercode_rec* read(const std::string& code) {
    if (found_ && code == last_) return &row_;
    last_ = code;
    char key[121];
    std::snprintf(key, sizeof key, "%s", code.c_str());
    found_ = FileRead(cercode_file, 1, "D", 1, key, 0, &row_, 0) == 1;
    return found_ ? &row_ : nullptr;
  }

 private:
  std::string last_;
  cercode_rec row_{};
  bool found_ = false;
};

struct Collector {
  RetentionList& list;
  CodeReader codes;
  int decimals;
  double divisor;

  // Adds what one slot of the row gives to the list.
  void collect(const retention_document_rec& row, int slot) {
    const char status = row.status[slot][0];
    if (status == 'V') return;
    const std::string own = fit_text(row.retention_code, retention_code_width);
    const std::string code =
        blank_text(own.c_str(), retention_code_width) ? fit_text(row.slot_code[slot], retention_code_width) : own;
    if (blank_text(code.c_str(), retention_code_width)) return;
    const cercode_rec* code_row = codes.read(code);
    if (!code_row) return;
    for (int t = 0; t < retention_types_per_code; ++t) {
      const std::string type = fit_text(code_row->types[t], retention_type_width);
      if (blank_text(type.c_str(), retention_type_width)) break;
      RetentionEntry* entry = entry_of(code, type, code_row->percentages[t]);
      if (!entry) continue;
      if (status == 'R') {
        if (fit_text(row.retention_type[slot], retention_type_width) == type) entry->recorded = row.amount[slot];
      } else if (status == 'G') {
        entry->computed += ret_goods_retention(row.amount[slot], row.total, row.settlement_discount, divisor,
                                               entry->percentage, decimals);
      }
    }
  }

  // The entry of the code and type, made with the type's account and
  // description; none when the type is not on file.
  RetentionEntry* entry_of(const std::string& code, const std::string& type, double percentage) {
    const std::string key = code + type;
    auto found = list.find(key);
    if (found != list.end()) return &found->second;
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", type.c_str());
    certype_rec type_row{};
    if (!FileRead(certype_file, 1, "D", 1, read_key, 0, &type_row, 0)) return nullptr;
    RetentionEntry entry;
    entry.percentage = percentage;
    entry.nominal_account = field_text_untrimmed(type_row.nominal_account);
    entry.description = field_text_untrimmed(type_row.description);
    return &list.emplace(key, entry).first->second;
  }
};

// The amount in the document's currency.
double currency_amount(const retention_document_rec& row, double amount, int decimals,
                       currency_conversion* currency) {
  if (blank_text(row.currency, sizeof row.currency - 1)) return amount;
  if (UsingDA0659()) return currency_convert(amount, currency, decimals);
  const double rate = vemoround(row.exchange_rate, 9, 0) == 0 ? 1 : row.exchange_rate;
  return vemoround(amount / rate, decimals, 0);
}

void fill_slot(retention_document_rec& row, int slot, const std::string& key, const RetentionEntry& entry,
               char prefix, int decimals, currency_conversion* currency) {
  clear_slot(row, slot);
  std::string account = entry.nominal_account;
  if (prefix != ' ' && prefix != '\0' && !account.empty()) account[0] = prefix;
  put_text(row.nominal_account[slot], sizeof row.nominal_account[slot], account);
  put_text(row.slot_code[slot], sizeof row.slot_code[slot], key.substr(0, retention_code_width));
  put_text(row.retention_type[slot], sizeof row.retention_type[slot], key.substr(retention_code_width));
  put_text(row.status[slot], sizeof row.status[slot], "R");
  row.amount[slot] = entry.computed;
  row.amount_currency[slot] = currency_amount(row, entry.computed, decimals, currency);
}

// The row continuing the given one: its continuation number plus 1, every
// slot free.
retention_document_rec continuation_of(const retention_document_rec& last) {
  retention_document_rec next = last;
  const int number = std::atoi(std::string(last.key + document_key_width + 1, 3).c_str());
  char key[64];
  std::snprintf(key, sizeof key, "%-24.24s/%03d", last.key, (number + 1) % 1000);
  std::memcpy(next.key, key, sizeof next.key);
  for (int slot = 0; slot < document_slots; ++slot) clear_slot(next, slot);
  return next;
}

// Puts the list's retention lines into free slots of the document's rows
// from the first key on.
bool place_lines(int handle, const char* first_key, const RetentionList& list, char prefix, int decimals,
                 currency_conversion* currency) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", first_key ? first_key : "");
  const std::string document = document_of(first_key);
  retention_document_rec row{};
  if (ARead(handle, readmode::exact, key, 1, 1, &row, sizeof row) < 0) return false;
  int slot = 0;
  for (const auto& [entry_key, entry] : list) {
    if (vemoround(entry.computed, 6, 0) == 0) continue;
    while (slot < document_slots && !slot_free(row, slot)) ++slot;
    while (slot == document_slots) {
      retention_document_rec next{};
      const int read = next_row_of(handle, readmode::next, key, document, lockflag::lock, &next);
      if (read < 0) return false;
      if (read == 0) break;
      row = next;
      slot = 0;
      while (slot < document_slots && !slot_free(row, slot)) ++slot;
    }
    if (slot == document_slots) {
      // Every row is full: the line goes into a continuation row of its own.
      row = continuation_of(row);
      fill_slot(row, 0, entry_key, entry, prefix, decimals, currency);
      if (AWrite(handle, &row, sizeof row, 0) < 0) return false;
      // The new row becomes the current one, for the lines that follow.
      std::snprintf(key, sizeof key, "%.28s", row.key);
      if (ARead(handle, readmode::exact, key, 1, 1, &row, sizeof row) < 0) return false;
      slot = 1;
      continue;
    }
    fill_slot(row, slot, entry_key, entry, prefix, decimals, currency);
    if (ARewrite(handle, &row, sizeof row, 0) < 0) return false;
  }
  return true;
}

}  // namespace

double ret_goods_retention(double amount, double total, double settlement_discount, double divisor,
                           double percentage, int decimals) {
  double base = amount;
  // A divisor of 0 would make the share of the discount meaningless: the
  // base is then the whole amount.
  if (SysKeyValue("CESETTDISC", "10") == std::string("NO") && total != 0 && divisor != 0)
    base = amount - (amount / total) * (settlement_discount / divisor * amount);
  return -vemoround(base * percentage / 100, decimals, 0);
}

int ret_generate(int handle, int decimals, const char* first_key, char prefix, double divisor,
                 currency_conversion* currency) {
  RetentionList list;
  Collector collector{list, {}, decimals, divisor};
  // The old lines go and the new ones come in together: a document is never
  // left with its retention lines cleared and not yet placed again.
  TransactionScope transaction;
  const bool read = each_row(handle, first_key, 1, [&](retention_document_rec& row) {
    for (int slot = 0; slot < document_slots; ++slot) {
      if (slot_free(row, slot)) continue;
      if (row.status[slot][0] == 'G') collector.collect(row, slot);
      else if (row.status[slot][0] == 'R') clear_slot(row, slot);
    }
    return ARewrite(handle, &row, sizeof row, 0) >= 0;
  });
  const bool placed = read && place_lines(handle, first_key, list, prefix, decimals, currency);
  const bool stands = placed && transaction.commit();
  if (!stands) transaction.fail("the retention lines could not all be placed");
  // The rows read with lock are released whichever way the run ended.
  dbi_unlock(handle, 0);
  return stands ? 1 : 0;
}

int ret_check(int handle, int decimals, const char* first_key, double divisor) {
  RetentionList list;
  Collector collector{list, {}, decimals, divisor};
  const bool read = each_row(handle, first_key, 0, [&](retention_document_rec& row) {
    for (int slot = 0; slot < document_slots; ++slot)
      if (!slot_free(row, slot)) collector.collect(row, slot);
    return true;
  });
  if (!read) return 0;
  int result = -1;
  for (const auto& [key, entry] : list) {
    if (!differ(entry.recorded, entry.computed)) continue;
    const std::string code = key.substr(0, retention_code_width);
    const std::string type = key.substr(retention_code_width);
    char recorded[32], computed[32];
    std::snprintf(recorded, sizeof recorded, "%10.*f", decimals, entry.recorded);
    std::snprintf(computed, sizeof computed, "%10.*f", decimals, entry.computed);
    const std::string first = fmsg("ret_check_incorrect", code.c_str(), type.c_str(), 0);
    const std::string second = fmsg("ret_check_amts", recorded, computed, 0);
    const std::string third = fmsg("press_return", 0);
    poplist(first.c_str(), second.c_str(), third.c_str(), nullptr);
    result = 0;
  }
  if (result == -1 && !list.empty()) fpopmsg("ret_check_success", 0);
  return result;
}
