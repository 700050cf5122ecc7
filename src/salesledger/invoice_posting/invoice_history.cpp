// The invoice history rows of slinvh.m and the credit reference customer.
#include "src/salesledger/invoice_posting/invoice_history.h"

#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// Keeps a compact history row in step with an invoice row, and finds the credit category that
// counts for a customer. invoice_history_update takes the key from the first 24 bytes of the
// invoice, reads the history by it and then writes, rewrites or deletes, with invoice_history_fill
// composing the row. The work is done on raw byte offsets, so the constants and the table must
// change together with the record layouts.
constexpr int history_instance = 2;
constexpr int history_invoice_key_length = 24;
constexpr int credit_category_at = 224;
constexpr int invoice_customer_at = 262;

const dictionary::Registration slinvh_definition({
    slinvh_file, "slinvh", "slinvh.m", "SLFILESDD", "Posted sales-ledger invoices", 'S', slinvh_size,
    {{"invoice_key", 1, 0, history_invoice_key_length}},
    {{"slinvh_key", {"invoice_key"}, true}},
    {}});

enum class kind { text, amount };
struct copied_field {
  int history_at;
  int invoice_at;
  int width;  // bytes of the history field
  kind what;
};

// Where each field of the invoice row lands in its history row.
constexpr copied_field history_fields[] = {
    {25, 30, 12, kind::text},    {37, 42, 10, kind::text},    {47, 52, 10, kind::text},
    {57, 62, 34, kind::text},    {91, 96, 10, kind::text},    {101, 106, 4, kind::text},
    {105, 110, 8, kind::amount}, {113, 118, 8, kind::amount}, {121, 126, 8, kind::amount},
    {129, 134, 8, kind::amount}, {137, 1062, 8, kind::amount}, {145, 1070, 10, kind::text},
    {155, 1080, 2, kind::text},  {157, 1082, 11, kind::text}, {168, 1093, 11, kind::text},
    {179, 1104, 11, kind::text}, {190, 1115, 11, kind::text}, {201, 1126, 9, kind::text},
    {210, 1135, 9, kind::text},  {219, 1144, 1, kind::amount}, {220, 1205, 3, kind::text},
    {223, 1208, 3, kind::text},  {226, 1211, 2, kind::text},  {228, 1213, 2, kind::text},
    {230, 1215, 3, kind::text},  {233, 1218, 22, kind::text}, {255, 1240, 4, kind::text},
    {259, 1244, 9, kind::text},  {268, 1253, 3, kind::text},  {271, 1256, 5, kind::text},
    {276, 1261, 3, kind::text},  {279, 1264, 8, kind::amount}, {287, 1272, 8, kind::amount},
    {295, 1280, 8, kind::amount}, {303, 1288, 9, kind::text}, {312, 1297, 9, kind::text},
    {321, 1306, 9, kind::text},  {330, 1315, 17, kind::text},
};
// The last table field ends at 330 + 17 = 347, where these codes begin. At two bytes a slot, the
// 367-byte row has room for ten slots.
constexpr int entry_codes_history_at = 347;
constexpr int entry_codes_invoice_at = 642;

}  // namespace

void invoice_history_fill(const slinv_rec& invoice, slinvh_rec* history) {
  const char* from = reinterpret_cast<const char*>(&invoice);
  char* to = history->bytes;
  // Text shorter than its field and the gaps between fields rely on this zeroing, as the copies
  // below write no terminators.
  std::memset(to, 0, slinvh_size);
  std::memcpy(to, from, history_invoice_key_length);
  for (const copied_field& f : history_fields) {
    // An amount may contain zero bytes, so it is copied at full width; the text loop would stop at
    // the first of them.
    if (f.what == kind::amount) {
      std::memcpy(to + f.history_at, from + f.invoice_at, f.width);
      continue;
    }
    const char* text = from + f.invoice_at;
    for (int i = 0; i < f.width && text[i]; ++i) to[f.history_at + i] = text[i];
  }
  // Only the first byte of each two-byte entry is copied; the second stays zero.
  for (int n = 0; n < invoice_slots; ++n)
    to[entry_codes_history_at + 2 * n] = from[entry_codes_invoice_at + 2 * n];
}

bool invoice_history_update(const slinv_rec& invoice, int mode) {
  char key[history_invoice_key_length + 1];
  std::memcpy(key, &invoice, history_invoice_key_length);
  key[history_invoice_key_length] = '\0';
  slinvh_rec history{};
  const bool found = FileRead(slinvh_file, history_instance, "D", 1, key, 1, &history, 0);
  const int status = *Geterrcode();
  // Status -2 stands for a row not yet on file and leads to a write. After another read error
  // nothing is written and the last return gives false.
  if (mode == 0 && (found || status == -2)) {
    invoice_history_fill(invoice, &history);
    const bool written = found ? FileRewrite(slinvh_file, history_instance, &history)
                               : FileWrite(slinvh_file, history_instance, &history, 0);
    return written;
  }
  // The delete names no key: it acts on the row that the read above found in the same file
  // instance.
  if (mode == 1 && found) return FileDelete(slinvh_file, history_instance) != 0;
  return found || status == -2;
}

// The result points to a static buffer that the next call overwrites, so a caller that needs it
// longer must copy it.
const char* credit_reference_text(const slcust_rec& customer) {
  static char category[3];
  const char* row = reinterpret_cast<const char*>(&customer);
  std::memcpy(category, row + credit_category_at, 2);
  category[2] = '\0';
  if (std::string(SysKeyValue("SLCREDREF", "10")) == "INVOICE") {
    slcust_rec invoiced{};
    // When the invoice-to customer cannot be read, the customer's own category copied above
    // stands.
    if (customer_read(row + invoice_customer_at, &invoiced))
      std::memcpy(category, reinterpret_cast<const char*>(&invoiced) + credit_category_at, 2);
  }
  return category;
}
