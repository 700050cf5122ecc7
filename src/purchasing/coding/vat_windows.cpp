// The VAT postings and non-recoverable VAT windows of a purchase line's coding.
#include "src/purchasing/coding/vat_windows.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/coding/nonrec_vat.h"

namespace {

// Runs two windows over the codings of a purchase line. The postings window first turns its
// source, the screen's nodes or the stored rows, into a list of rounded amounts and then pages
// through that copy, changing no row. The apportionment window works on the nodes themselves: on
// an invoice line F9 writes the typed amounts into them, and the postings window in mode 2 then
// takes those amounts instead of calculating them.
constexpr const char* glcodes_form = "vat_glcodes";
constexpr const char* apportion_form = "apport_nonrecvat";
constexpr int page_rows = 10;
constexpr int amount_width = 20;

// One row of the VAT window: its code and the amounts of its postings.
struct PostingRow {
  // Empty for an uncoded row, which paging steps over.
  std::string code;
  double goods = 0;
  double vat = 0;
  double nonrec = 0;
};

std::string amount(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", amount_width, decimals, value);
  return text;
}

// Uncoded rows between coded ones stay in the list; only those at the end are dropped, so a list
// that is not empty ends with a coded row.
std::vector<PostingRow> screen_rows(po_nl_row* node, char* vat_code, char type, int decimals) {
  std::vector<PostingRow> rows;
  for (; node; node = node->next) {
    PostingRow row;
    row.code = node->nominal_code;
    double recoverable = 0;
    // At a 20% rate with 25% non-recoverable, a value of 1000 gives VAT of 200: nonrec is 50 and
    // recoverable 150, so the row shows goods 1050 and VAT 150.
    const double nonrec = nonrec_vat_amount(vat_code, node->value, &recoverable);
    row.nonrec = vemoround(type == 'I' ? node->nonrec_vat : nonrec, decimals, 0);
    // The part that cannot be recovered is a cost, so it is added to the goods. The sum is rounded
    // once, after the addition.
    row.goods = vemoround(node->value + (type == 'I' ? node->nonrec_vat : nonrec), decimals, 0);
    row.vat = vemoround(recoverable, decimals, 0);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().code.empty()) rows.pop_back();  // trailing blank rows
  return rows;
}

std::vector<PostingRow> stored_rows(const char* key_prefix, int decimals) {
  std::vector<PostingRow> rows;
  const std::string prefix = std::string(key_prefix).substr(0, po_coding::line_prefix_length);
  ponlcode_rec coding{};
  std::string key = prefix;
  for (bool found = po_coding::first_with_prefix(prefix, prefix, &coding); found;
       found = po_coding::next_with_prefix(key, prefix, &coding)) {
    // Taken from the row just found, because the loop's step continues from this key; read_row
    // then brings in the extension amounts.
    key = po_coding::row_key(coding);
    ponlcode_xstruct extension{};
    po_coding::read_row(key, &coding, &extension);
    PostingRow row;
    row.code = coding.nominal_code;
    row.goods = vemoround(coding.value + extension.non_recov_vat, decimals, 0);
    row.vat = vemoround(extension.recovvat, decimals, 0);
    row.nonrec = vemoround(extension.non_recov_vat, decimals, 0);
    rows.push_back(row);
  }
  return rows;
}

// The next row with a code from the row in the direction, or -1.
int coded_row(const std::vector<PostingRow>& rows, int from, int step) {
  // The starting row is not tested itself. With codes in rows 0 and 2 only, a step of 1 from row 0
  // returns 2.
  for (int i = from + step; i >= 0 && i < int(rows.size()); i += step)
    if (!rows[std::size_t(i)].code.empty()) return i;
  return -1;
}

}  // namespace

void po_vat_glcodes_window(char* vat_code, po_nl_row* node, int decimals, const char* key_prefix, int mode) {
  ScopedApp app("po", "line_nl_code");
  // Must come before the key is built below, which would otherwise be made from the blank code.
  nonrec_vat_amount(vat_code, 0, nullptr);  // a blank code takes the default
  cevat_rec vat{};
  cevat_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", vat_code);
  FXSelect(cevat_file, cevatg_file);
  FXSelect(cevat_file, cevatrx_file);
  // A VAT code not on file has no accounts.
  if (!FileReadx(cevat_file, 1, -1, "D", 1, key, 0, &vat, &extension, 0, unsigned(sizeof vat), unsigned(sizeof extension))) {
    vat = {};
    extension = {};
  }
  const std::string debit_account = fit_text(extension.podebit, 16);
  const bool has_debit = !blank_text(debit_account.c_str(), 16);
  // Without a prefix the type is a space, so screen rows get the calculated non-recoverable VAT.
  const char type = key_prefix && key_prefix[0] ? key_prefix[0] : ' ';
  const std::vector<PostingRow> rows =
      mode == 2 ? screen_rows(node, vat_code, type, decimals) : stored_rows(key_prefix ? key_prefix : "", decimals);
  openform(glcodes_form);
  // With no rows this is 0, which the range check in the loop rejects: the form stays unfilled and
  // waits for F1.
  int current = rows.empty() || !rows[0].code.empty() ? 0 : coded_row(rows, 0, 1);
  for (int key_got = 0; key_got != fkey::abandon;) {
    if (current >= 0 && current < int(rows.size())) {
      const PostingRow& row = rows[std::size_t(current)];
      // Without a debit account no non-recoverable amount is shown as posted.
      const double debit = has_debit ? row.nonrec : 0;
      putfield(glcodes_form, "goods_account", row.code.c_str(), "goods_acc_value", amount(row.goods, decimals).c_str(),
               "vat_account", fit_text(vat.nominal_account, 16).c_str(), "vat_acc_value",
               amount(row.vat, decimals).c_str(), "debit_account", debit_account.c_str(), "credit_account",
               fit_text(extension.pocredit, 16).c_str(), "debit_acc_value", amount(debit, decimals).c_str(),
               "credit_acc_value", amount(-debit, decimals).c_str(), 0);
    }
    fkeys(join_msgs("1", "f3_f6_f7_a"), 0);
    allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::f7, 0);
    key_got = getkey(1);
    allowkey(0);
    if (key_got == fkey::f3) {
      current = rows.empty() || !rows[0].code.empty() ? 0 : coded_row(rows, 0, 1);
    } else if (key_got == fkey::f6 || key_got == fkey::f7) {
      const int next = coded_row(rows, current, key_got == fkey::f6 ? 1 : -1);
      // At either end the current row stays in place and only a message appears.
      if (next < 0) fpopmsg(key_got == fkey::f6 ? "last_nl_code" : "first_nl_code", 0);
      else current = next;
    }
  }
  fkeys(0);
  closform(glcodes_form);
}

void po_nonrec_apportion_window(po_nl_row* node, const char* key_prefix, int decimals) {
  ScopedApp app("po", "line_nl_code");
  const bool entered = key_prefix && key_prefix[0] == 'I';
  std::vector<po_nl_row*> rows;
  // Stops at the first uncoded row, so coded rows after a gap are left out. The pointers refer to
  // the caller's nodes, which is how F9 reaches them.
  for (; node && node->nominal_code[0] != '\0' && int(rows.size()) < page_rows; node = node->next) rows.push_back(node);
  openform(apportion_form);
  useform(apportion_form);
  // Sized once before the loop, since the screen fields are given pointers into these strings and
  // the typed text is read back from them.
  std::vector<std::string> texts(rows.size());
  char format[16];
  std::snprintf(format, sizeof format, "N%d.%d", amount_width, decimals);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    texts[i] = amount(rows[i]->nonrec_vat, decimals);
    // Makes each buffer 21 characters, the full field width and a terminator, whatever the length
    // of the amount.
    texts[i].resize(amount_width + 1, '\0');
    AccessScreen(entered ? bindkind::input : bindkind::display, nullptr, nullptr, int(i) + 1, "nonrecvat", int(i) + 1,
                 texts[i].data(), format, 0, 0);
  }
  newput(int(rows.size()));
  // An invoice line without coded rows has nothing to enter and takes the display branch, where F1
  // is the one key allowed.
  if (entered && !rows.empty()) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(join_msgs("1", "9"), 0);
    newget(int(rows.size()), 1, 1);
    setkeys(0);
    // Leaving with F1 skips the copy, so the nodes keep their earlier amounts.
    if (*Getfnkey() == fkey::accept)
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->nonrec_vat = std::atof(texts[i].c_str());
  } else {
    fkeys(join_msgs("1"), 0);
    allowkey(fkey::abandon, 0);
    getkey(1);
    allowkey(0);
  }
  fkeys(0);
  closform(apportion_form);
}
