// The deferred invoice links of purchase commitments.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/invoices/invoice_links.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/commitments/invoices/invoice_link_table.h"

namespace {

// Keeps one link row per history row that a deferred invoice posting holds back. Writing, adding
// and prefix lookup all depend on the same fixed-width key, built from source, invoice reference
// and history key. A link is first written as a full copy of the posting's working row, and later
// amounts are added to its value under a lock. Plain reads go through the read instance, while
// writing and the locked read, rewrite and unlock share the update instance.
constexpr int invoice_links_read_instance = 1;
constexpr int invoice_links_update_instance = 2;

std::string link_key(const char* source, const char* invoice_reference, const char* history_key) {
  // The default fills the six-character source slot exactly; a source passed in must be
  // null-terminated, because it is copied as a C string.
  const std::string from = source && !blank_text(source, 6) ? source : "PIINST";
  char key[73];
  // Padding and cutting each part keeps the positions fixed: source at 0, invoice reference at 6,
  // history key at 28. The total is 6 + 22 + 43 = 71 characters, which with its terminator fills
  // key1 exactly.
  std::snprintf(key, sizeof key, "%-6.6s%-22.22s%-43.43s", from.c_str(), invoice_reference ? invoice_reference : "",
                history_key);
  return key;
}

}  // namespace

void write_nlintcom_row(const char* source, const char* invoice_reference, const commitment_posting_rows* rows,
                        const char* project, const char* expense, const char* period_key,
                        const char* requisition_line, int decimals, const char* selector) {
  // A null selector counts as gross, as does one that does not start with "C".
  const bool currency = selector && selector[0] == 'C';
  const nlcohis_rec& row = currency ? rows->currency : rows->gross;
  const nlcohis_ext& extension = currency ? rows->currency_ext : rows->gross_ext;
  nlintcom_rec link{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", link_key(source, invoice_reference, row.key1).c_str());
  // The first link recorded under a key stands; a second call does not overwrite it or add to it.
  if (FileRead(nlintcom_file, invoice_links_read_instance, "D", 1, key, 0, &link, 0)) return;
  // Cleared again after the failed read, so that the filler bytes and unset members are zero
  // whatever the read left behind.
  link = nlintcom_rec{};
  copy_text(link.key1, sizeof link.key1, key);
  // The document number is the ten characters at offset 17 of the history key.
  std::snprintf(link.document, sizeof link.document, "%.10s", row.key1 + 17);
  copy_text(link.key2, sizeof link.key2, row.key2);
  copy_text(link.key3, sizeof link.key3, row.key3);
  copy_text(link.key4, sizeof link.key4, row.key4);
  // This is the history row's own source, not the source argument that heads key1.
  copy_text(link.source, sizeof link.source, row.source);
  copy_text(link.fulfilled, sizeof link.fulfilled, row.fulfilled);
  copy_text(link.period, sizeof link.period, row.period);
  copy_text(link.year, sizeof link.year, row.year);
  copy_text(link.reference, sizeof link.reference, row.reference);
  copy_text(link.description, sizeof link.description, row.description);
  copy_text(link.currency, sizeof link.currency, row.currency);
  copy_text(link.project, sizeof link.project, project);
  copy_text(link.expense, sizeof link.expense, expense);
  copy_text(link.period_key, sizeof link.period_key, period_key);
  link.rate = row.rate;
  link.value = row.value;
  link.base_value = row.base_value;
  link.outstanding = row.outstanding;
  link.base_outstanding = row.base_outstanding;
  link.conversion_rate = extension.rate;
  link.cross_rate = extension.cross_rate;
  copy_text(link.rate_operator, sizeof link.rate_operator, extension.rate_operator);
  copy_text(link.cross_operator, sizeof link.cross_operator, extension.cross_operator);
  copy_text(link.requisition_line, sizeof link.requisition_line, requisition_line);
  link.decimals = decimals;
  commitment_written(FileWrite(nlintcom_file, invoice_links_update_instance, &link, 0) != 0,
                     "invoice commitment link " + std::string(link.key1, strnlen(link.key1, sizeof link.key1)));
}

void add_nlintcom_amount(const char* source, const char* invoice_reference, const char* history_key, double amount,
                         int decimals) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", link_key(source, invoice_reference, history_key).c_str());
  nlintcom_rec link{};
  LockWait wait(std::string("invoice commitment link ") + key);
  // The lock is taken with the read so that no other update falls between reading the value and
  // rewriting it. Another try is made while the status is locked and the wait allows it; any other
  // failure, such as a missing link, returns with nothing changed.
  while (!FileRead(nlintcom_file, invoice_links_update_instance, "D", 1, key, 1, &link, 0))
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return;
  // Just the value moves; base_value and the outstanding fields keep what was first recorded. With
  // two decimals, 100.00 plus 25.50 is stored as 125.50.
  link.value = vemoround(link.value + amount, decimals, 0);
  // The outcome is kept so that the lock is released before it is reported, whether or not the
  // rewrite worked.
  const bool rewritten = FileRewrite(nlintcom_file, invoice_links_update_instance, &link) != 0;
  FileUnlock(nlintcom_file, invoice_links_update_instance);
  commitment_written(rewritten, std::string("invoice commitment link ") + key);
}

// Reads one row, starting from the prefix in key order, and compares its beginning, so no scan is
// needed. The prefix must hold at least length characters, since the comparison also sees its
// terminator: a shorter one would not match a longer key.
int nlintcom_prefix_exists(const char* prefix, const void*, int length) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  nlintcom_rec link{};
  if (!FileReadFrom(nlintcom_file, invoice_links_read_instance, 1, key, &link)) return 0;
  return std::strncmp(link.key1, prefix, std::size_t(length)) == 0 ? -1 : 0;
}
