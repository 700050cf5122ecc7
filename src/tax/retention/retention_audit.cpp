// The retention audit: one numbered row per retention line of a purchase
// document.
#include "src/tax/retention/retention_audit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "src/common/general_text.h"
#include "src/common/system_log.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

constexpr int audit_instance = 2;
constexpr int retention_number_width = 10;

// The percentage of the type in the code; false when the code is missing or
// does not hold the type.
bool type_percentage(const char* code, const char* type, double* percentage) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  cercode_rec row{};
  if (!FileRead(cercode_file, 1, "D", 1, key, 0, &row, 0)) return false;
  const std::string wanted = fit_text(type, retention_type_width);
  for (int t = 0; t < retention_types_per_code; ++t) {
    const std::string held = fit_text(row.types[t], retention_type_width);
    if (blank_text(held.c_str(), retention_type_width)) break;
    if (held == wanted) {
      // The percentage may lie at an odd offset of the caller's packed row.
      store_unaligned(percentage, load_unaligned(&row.percentages[t]));
      return true;
    }
  }
  return false;
}

// The document's retention number: a new one for its first line, the
// current one for the others. False when the counter gave none (missing or
// not advanced): a number already given is never reused.
bool retention_number(int* numbered, std::string* number) {
  char text[retention_number_width + 1] = {};
  if (!*numbered) {
    if (!NextSeqKey("PLLASTRET", text, retention_number_width)) return false;
    *numbered = 1;
  } else {
    char stored[64] = {};
    if (!SysKeyCopy("PLLASTRET", stored)) return false;
    std::snprintf(text, sizeof text, "%.10s", stored);
  }
  *number = text;
  return true;
}

}  // namespace

int ret_audit_write(const retention_document_rec* row, int decimals, int* numbered, double deducted) {
  const std::string supplier(row->key + supplier_offset, supplier_width);
  const std::string reference(row->key + reference_offset, reference_width);
  const bool foreign = !blank_text(row->currency, sizeof row->currency - 1);
  const double rate = vemoround(row->exchange_rate, 9, 0) == 0 ? 1 : row->exchange_rate;
  int written = 0;
  for (int slot = 0; slot < document_slots; ++slot) {
    if (row->status[slot][0] != 'R') continue;
    std::string number;
    bool built = retention_number(numbered, &number);
    ceretaud_rec audit{};
    std::snprintf(audit.key, sizeof audit.key, "%8.8s%10.10s%3.3s%10.10s", supplier.c_str(),
                  fit_text(number.c_str(), retention_number_width).c_str(),
                  fit_text(row->slot_code[slot], retention_code_width).c_str(),
                  fit_text(row->retention_type[slot], retention_type_width).c_str());
    std::snprintf(audit.reference, sizeof audit.reference, "%.10s", reference.c_str());
    std::snprintf(audit.document_text, sizeof audit.document_text, "%.8s", row->audit_text);
    built = built && type_percentage(row->slot_code[slot], row->retention_type[slot], &audit.percentage);
    if (built) {
      const double retention = row->amount[slot];
      audit.retention_currency = -row->amount_currency[slot];
      audit.retention = -retention;
      audit.base = audit.percentage == 0 ? 0 : -vemoround(retention * 100 / audit.percentage, decimals, 0);
      std::snprintf(audit.nominal_account, sizeof audit.nominal_account, "%.16s", row->nominal_account[slot]);
      audit.second = row->total - deducted;
      audit.base_currency = foreign ? audit.base / rate : audit.base;
      audit.second_currency = foreign ? audit.second / rate + row->second_total : audit.second;
      built = FileWrite(ceretaud_file, audit_instance, &audit, 0) == 1;
    }
    if (!built) {
      const std::string failure = fmsg("ret_aud_fail", reference.c_str(), supplier.c_str(), 0);
      syslog_entry(failure.c_str(), nullptr);
      continue;
    }
    ++written;
  }
  return written;
}
