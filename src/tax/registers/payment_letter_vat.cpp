// The deferred VAT of a purchase document spread over its payment letters.
#include "src/tax/registers/payment_letter_vat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cheques/letters/payment_letter_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/tax/registers/vat_register_document.h"
#include "src/tax/registers/vat_register_ext_rows.h"

namespace {

// Shares each VAT code's sums of a purchase document among the supplier's payment letters in
// proportion to their amounts, writing one cecpvat row per code and letter. The letters are read
// in full before anything is written, and the register rows are flushed last. The result is -1
// when all went well and 0 when a read, a write or the flush failed.
constexpr int letter_instance = 1;
constexpr int write_instance = 2;
constexpr int supplier_key_no = 2;

struct letter {
  std::string number;
  double amount;
};

// The supplier's letters for the reference; false when the read failed.
bool letters_of(const char* supplier, const char* reference, std::vector<letter>* letters) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", supplier, reference);
  // Eight bytes of supplier and ten of reference make the 18 bytes that every row of the walk must
  // match.
  const std::string wanted(key, 18);
  cmpllet_rec row{};
  const char* mode = "D";
  while (FileRead(cmpllet_file, letter_instance, mode, supplier_key_no, key, 0, &row, 0)) {
    if (std::memcmp(row.supplier, wanted.data(), 18) != 0) return true;
    letters->push_back({field_text(row.letter_number, sizeof row.letter_number), row.amount});
    mode = "N";
  }
  // Status -4, or -2 on the very first read, counts as a complete and possibly empty list; any
  // other status means that letters may be lacking.
  return *Geterrcode() == -4 || (mode[0] == 'D' && *Geterrcode() == -2);
}

// A part, or what is left when it is more or the letter is the last.
double within_left(double part, double left, bool last) {
  // Sizes are compared without sign, so negative sums are capped too: a part of -5 with -3 left
  // gives -3.
  return last || std::fabs(part) > std::fabs(left) ? left : part;
}

}  // namespace

int cash_vat_split(const char* supplier, const char* reference, int base_decimals, int transaction_decimals) {
  std::vector<letter> letters;
  // Letters that cannot all be read give no split: the letters read so far
  // would share out the whole document, and its register rows would be
  // written without the letters' rows.
  if (!letters_of(supplier, reference, &letters)) return 0;
  int result = -1;
  double total = 0;
  for (const letter& l : letters) total += l.amount;
  // Letters that add up to zero give no proportions, so no letter rows are written, yet the
  // register is still flushed.
  if (total != 0) {
    for (const vat_document_sum_view& sum : VatRegisterSums()) {
      cerrule_rec rule{};
      const bool has_rule = vat_rounding_rule(sum.vatcode.c_str(), &rule, 0) && rule.round_rule[0] != '\0';
      double left_netbase = sum.netbase, left_vatbase = sum.vatbase, left_nettran = sum.nettran,
             left_vattran = sum.vattran;
      for (std::size_t i = 0; i < letters.size(); ++i) {
        const bool last = i + 1 == letters.size();
        // Each part is rounded and the last letter takes the remainder: 20.00 over three equal
        // letters gives 6.67, 6.67 and 6.66, so the rows add up to the document's sum.
        const double fraction = letters[i].amount / total;
        cecpvat_rec row{};
        char key[32];
        std::snprintf(key, sizeof key, "CP%-8.8s%-3.3s%-2.2s", letters[i].number.c_str(), sum.vatcode.c_str(), "PL");
        // The text is exactly 15 bytes (2, 8, 3 and 2) and is copied without its null, which would
        // otherwise run into the byte after the key.
        std::memcpy(&row, key, 15);
        std::snprintf(row.invoice_ref, sizeof row.invoice_ref, "%.10s", reference);
        std::snprintf(row.trantype, sizeof row.trantype, "INV");
        double vattran = vemoround(sum.vattran * fraction, transaction_decimals, 0);
        double vatbase = vemoround(sum.vatbase * fraction, base_decimals, 0);
        if (has_rule && vattran != 0)
          apply_rounding_rule(&vattran, &vatbase, rule.round_rule, 1, base_decimals, transaction_decimals,
                              "TRANSACTION", "");
        row.net_base = within_left(vemoround(sum.netbase * fraction, base_decimals, 0), left_netbase, last);
        row.net_tran = within_left(vemoround(sum.nettran * fraction, transaction_decimals, 0), left_nettran, last);
        row.vat_first_base = within_left(vatbase, left_vatbase, last);
        row.vat_first_tran = within_left(vattran, left_vattran, last);
        // Both start equal; a release later lowers the left amounts and measures part payments on
        // the first ones.
        row.vat_left_base = row.vat_first_base;
        row.vat_left_tran = row.vat_first_tran;
        left_netbase -= row.net_base;
        left_nettran -= row.net_tran;
        left_vatbase -= row.vat_first_base;
        left_vattran -= row.vat_first_tran;
        // A failed write only turns the result to 0; the remaining rows and the flush still
        // follow.
        if (!FileWrite(cecpvat_file, write_instance, &row, 0)) result = 0;
      }
    }
  }
  if (!VatRegisterFlush()) result = 0;
  return result;
}
