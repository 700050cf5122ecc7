// The section screen: a section's descriptions and dates entered from one of
// its lines, the promise date passed on to the section's other lines.
#include "src/orderlines/sections/order_sections_screen.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/core/storage/dbi.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/access/row_wait.h"
#include "platform/globals/status.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/wait_sources.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

constexpr const char* order_sections_screen_form = "sections";
constexpr int order_sections_screen_line_instance = 2;
constexpr int promise_field = 5;

// Runs a read with lock (answering its status code) again while another
// user holds the row: an operator is told, an unattended run waits up to
// its bound and fails the open transaction. The last read's status.
int read_held(const char* what, const char* key_text, const std::function<int(char* key)>& read) {
  return read_while_held({"record_locked", key_text, std::string(what) + " " + key_text, true}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    return read(key);
  });
}

// What the operator is to be told of the section's writing, once its
// transaction is over.
void section_notice(const char* message, const std::string& key, const std::string& why = "") {
  if (why.empty())
    tell_after_transaction_list(message, {key});
  else
    tell_after_transaction_list(message, {key, why});
}

// Gives every other line of the section the section's promise date. A line
// that has gone ends the walk ("oo_gone"); false when a line stays held by
// another user or cannot be rewritten (the operator to be told).
bool pass_promise_date(int oporigx, const opsect_rec& section, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", section.key);
  oporigx_rec link{};
  if (!origx_read(origx_type::exact_by, 3, oporigx, key, &link)) return true;
  do {
    if (std::strncmp(link.original_section, section.key, 20) != 0) break;
    if (std::strncmp(link.line_key, line_key, 14) == 0) continue;
    char line_read_key[121];
    std::snprintf(line_read_key, sizeof line_read_key, "%.14s", link.line_key);
    opdet_rec line{};
    const int found = read_held("order line", line_read_key, [&](char* read_key) {
      (void)FileRead(opdet_file, order_sections_screen_line_instance, "D", 1, read_key, lockflag::lock, &line, 0);  // the status code tells
      return *Geterrcode();
    });
    if (dbstatus::no_row(found)) {
      section_notice("oo_gone", line_read_key);
      return true;
    }
    if (found == dbstatus::ok) {
      std::memcpy(line.crsd, section.promise_date, sizeof line.crsd);
      if (FileRewrite(opdet_file, order_sections_screen_line_instance, &line)) continue;
    }
    FileUnlock(opdet_file, order_sections_screen_line_instance);
    section_notice("promise_date_not_written", line_read_key, dbi_error_text());
    return false;
  } while (origx_read(origx_type::next_by, 3, oporigx, key, &link));
  return true;
}

// The section row written new, or rewritten under lock; false (the operator
// to be told) when it cannot be.
bool write_section(int opsect, bool exists, const opsect_rec& section) {
  if (exists) {
    opsect_rec stored{};
    const int found = read_held("section", section.key, [&](char* key) {
      return ARead(opsect, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored);
    });
    if (found != dbstatus::ok) {
      section_notice("section_not_written", section.key, dbi_error_text());
      return false;
    }
  }
  if (opsect_write(exists ? 5 : 4, opsect, &section)) return true;
  if (exists) dbi_unlock(opsect, 0);
  section_notice("section_not_written", section.key, dbi_error_text());
  return false;
}

}  // namespace

void section_entry(int opsect, int oporigx, const char* code, const char* line_key, opdet_rec* line) {
  ScopedApp app("op", "sections");
  openform(order_sections_screen_form);
  useform(order_sections_screen_form);

  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key(line_key, code).c_str());
  opsect_rec section{};
  const bool exists = opsect_read(1, 1, opsect, key, &section) != 0;
  if (!exists) {
    section = opsect_rec{};
    std::snprintf(section.key, sizeof section.key, "%.20s", key);
    section.status[0] = section_status::fresh;
    std::memcpy(section.promise_date, line->crsd, sizeof section.promise_date);
    section.promise_date[sizeof section.promise_date - 1] = '\0';
  }

  fkeys(fmsg("f1_f9", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  char code_text[section_code_length + 1];
  std::snprintf(code_text, sizeof code_text, "%-10.10s", code);
  char lineno[5];
  std::snprintf(lineno, sizeof lineno, "%.4s", std::strlen(line_key) > 10 ? line_key + 10 : "");
  char warehouse[3], product[21];
  std::snprintf(warehouse, sizeof warehouse, "%.2s", line->warehouse);
  std::snprintf(product, sizeof product, "%.20s", line->product);
  putfield(order_sections_screen_form, "section", code_text, "status", section.status, "lineno", lineno, "warehouse", warehouse,
           "product", product, 0);

  int field_no = 1;
  for (int i = 0; i < 4; ++i)
    AccessScreen(bindkind::input, nullptr, nullptr, field_no++, "description", i + 1, section.description[i], "S60",
                 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, field_no++, "promise_date", 0, section.promise_date, "D8", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, field_no++, "due_date", 0, section.due_date, "D8", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, field_no++, "shipped_date", 0, section.shipped_date, "D8", 0, 0);
  const int fields = field_no - 1;

  WRecordSourceLocation("GETFIELD", wait_source::sections, 1);
  get(fields, 1, 1);
  while (*Getfnkey() != fkey::abandon && blank_text(section.promise_date, sizeof section.promise_date - 1)) {
    fpopmsg("no_promise_date", 0);
    WRecordSourceLocation("GETFIELD", wait_source::sections, promise_field);
    get(fields, promise_field, 1);
  }

  if (*Getfnkey() == fkey::accept) {
    std::snprintf(section.key, sizeof section.key, "%.20s", section_key(line_key, code).c_str());
    // The section and the promise date of its lines stand together; the
    // line on screen takes the date only when they do. The operator is told
    // what they met once their transaction is over.
    TransactionScope scope;
    if (!write_section(opsect, exists, section) || !pass_promise_date(oporigx, section, line_key))
      scope.fail("the section and the promise date of its lines could not be written");
    else if (!scope.commit())
      section_notice("section_not_written", section.key, dbi_error_text());
    else
      std::memcpy(line->crsd, section.promise_date, sizeof line->crsd);
  }
  closform(order_sections_screen_form);
}

namespace {
// Provided to the order-input library: the section window of a line.
[[maybe_unused]] const bool section_entry_provided_to_oi = oi_upper_calls().section_entry.provide(section_entry);
}  // namespace
