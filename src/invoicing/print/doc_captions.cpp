// The captions of an invoice or credit note and the local VAT texts of its
// VAT analysis.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/print/tail_section.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/intphase.h"

namespace {

// Fills the caption texts in run.print that the header and tail fields are later bound from.
// doc_captions first writes the settlement texts of the invoice or credit note, then corrects the
// settlement date and percentage, adds the further tiers when intphase_check allows them, and
// blanks the texts of free VAT entries. vat_texts_fill separately works out the home-currency VAT
// of a foreign document. As run.print outlives a document, unused texts are emptied rather than
// left alone.
template <std::size_t N>
void doc_captions_put(char (&to)[N], const std::string& text) {
  std::snprintf(to, N, "%s", text.c_str());
}

// The date text written again from its day number (blank stays blank).
std::string normalised_date(const char* date) {
  if (trim_right(date).empty()) return "";
  const long day = valdat(date);
  // A text that gives no positive day number is returned as it stands, so it still prints.
  if (day <= 0) return date;
  char text[16];
  datconv(text, day);
  return text;
}

void invoice_settlement(invoice_run& run, invoice_print_state& p) {
  const std::string amount = trim_right(column(run.tail_texts.sett_amount));
  // The messages need both a discount and an amount text. Without them they are blanked here,
  // while setdate[0] is left for doc_captions to settle.
  if (run.smt_disc != 0 && !amount.empty()) {
    doc_captions_put(p.settamt[0], amount);
    doc_captions_put(p.settmsg[0], cut(fmsg("sett_discount1", amount.c_str(), 0), 78));
    // The date goes in before the second message, which quotes setdate[0].
    doc_captions_put(p.setdate[0], normalised_date(run.sett_date));
    doc_captions_put(p.settmsg[1], cut(fmsg("sett_discount2", p.setdate[0], 0), 78));
  } else {
    p.settamt[0][0] = p.settmsg[0][0] = p.settmsg[1][0] = '\0';
  }
  p.cnsettmsg[0][0] = p.cnsettmsg[1][0] = '\0';
}

void credit_settlement(invoice_run& run, invoice_print_state& p) {
  const std::string amount = trim_right(column(run.tail_texts.sett_amount));
  // The invoice messages are emptied because a document prints one pair or the other;
  // invoice_settlement does the same to the credit note's pair.
  p.settmsg[0][0] = p.settmsg[1][0] = '\0';
  if (run.smt_disc != 0 && !amount.empty()) {
    doc_captions_put(p.settamt[0], amount);
    doc_captions_put(p.cnsettmsg[0], cut(fmsg("cnsett_discount1", amount.c_str(), 0), 78));
    doc_captions_put(p.cnsettmsg[1], cut(fmsg("cnsett_discount2", 0), 78));
  } else {
    p.settamt[0][0] = p.cnsettmsg[0][0] = p.cnsettmsg[1][0] = '\0';
  }
}

// The three further settlement tiers ("settamt2" to "settamt4" ...).
void tier_captions(invoice_run& run, invoice_print_state& p) {
  for (int tier = 1; tier <= 3; ++tier) {
    // Slot 0 of the amounts and messages 0 and 1 belong to the main settlement. Tier 1 therefore
    // reads tiers[0] and writes amount 1 and messages 2 and 3; tier 3 reads tiers[2] and writes
    // amount 3 and messages 6 and 7.
    const tail_tier_texts& t = run.tail_texts.tiers[tier - 1];
    const std::string amount = trim_right(column(t.amount));
    char* first_inv = p.settmsg[2 * tier];
    char* second_inv = p.settmsg[2 * tier + 1];
    char* first_crn = p.cnsettmsg[2 * tier];
    char* second_crn = p.cnsettmsg[2 * tier + 1];
    // The message targets are plain pointers, so their size has to come from the array itself;
    // sizeof first_inv would be the size of a pointer.
    constexpr std::size_t size = sizeof p.settmsg[0];
    if (run.is_credit) {
      first_inv[0] = second_inv[0] = '\0';
      doc_captions_put(p.settamt[tier], amount);
      std::snprintf(first_crn, size, "%s", cut(fmsg("cnsett_discount1", amount.c_str(), 0), 78).c_str());
      std::snprintf(second_crn, size, "%s", cut(fmsg("cnsett_discount2", 0), 78).c_str());
    } else if (run.smt_disc != 0 && !amount.empty()) {
      doc_captions_put(p.settamt[tier], amount);
      std::snprintf(first_inv, size, "%s", cut(fmsg("sett_discount1", amount.c_str(), 0), 78).c_str());
      std::snprintf(second_inv, size, "%s",
                    cut(fmsg("sett_discount2", column(run.tier_date_texts[tier - 1]).c_str(), 0), 78).c_str());
      first_crn[0] = second_crn[0] = '\0';
    } else {
      p.settamt[tier][0] = first_inv[0] = second_inv[0] = first_crn[0] = second_crn[0] = '\0';
    }
    // Percentage and date depend on the amount text alone, so they can be filled even when the
    // discount is zero and the invoice messages are blank.
    if (amount.empty()) {
      p.settpc[tier][0] = p.setdate[tier][0] = '\0';
    } else {
      doc_captions_put(p.settpc[tier], column(t.percent));
      doc_captions_put(p.setdate[tier], column(run.tier_date_texts[tier - 1]));
    }
  }
}

// An entry counts as free when its code is blank or begins with '}'.
bool free_entry(const vat_analysis_entry& entry) { return entry.code[0] == '}' || trim_right(column(entry.code)).empty(); }

}  // namespace

void doc_captions(invoice_run& run) {
  invoice_print_state& p = run.print;
  char page[16];
  if (run.is_credit) {
    p.copy_type[0] = '\0';
    std::snprintf(page, sizeof page, "%-10d", run.page_count_crn);
    doc_captions_put(p.crn_caption1, cut(fmsg("credit_note1", 0), 30));
    doc_captions_put(p.crn_caption2, cut(fmsg("credit_note2", 0), 30));
    credit_settlement(run, p);
  } else {
    // Only an instant run calls a document a reprint, and then only at status '8' or 'C'; every
    // other invoice is captioned as an original.
    const bool reprint = run.instant && (run.head.status[0] == '8' || run.head.status[0] == 'C');
    doc_captions_put(p.copy_type, cut(fmsg(reprint ? "reprint_inv" : "original_inv", 0), 78));
    std::snprintf(page, sizeof page, "%-10d", run.page_count_inv);
    p.crn_caption1[0] = p.crn_caption2[0] = '\0';
    invoice_settlement(run, p);
  }
  // Copied out now because the page buffer is used again below for doc_page.
  doc_captions_put(p.pageno, page);
  const bool has_amount = !trim_right(column(run.tail_texts.sett_amount)).empty();
  doc_captions_put(p.settpc[0], has_amount ? column(run.tail_texts.sett_percent) : "");
  // Must follow the settlement call. With an amount, an invoice with a discount keeps the
  // normalised date from invoice_settlement; a credit note or an undiscounted invoice takes
  // run.sett_date as it is. Without an amount the date is blanked.
  if (!has_amount) p.setdate[0][0] = '\0';
  else if (run.is_credit || run.smt_disc == 0) doc_captions_put(p.setdate[0], column(run.sett_date));
  if (intphase_check() != 0) tier_captions(run, p);
  std::snprintf(page, sizeof page, "%-4d", run.doc_page);
  doc_captions_put(p.invpage, page);
  doc_captions_put(p.continue_text, run.continued != 0 ? cut(fmsg("continue_page", 0), 30) : "");
  tail_value_set& t = run.tail_texts;
  for (int i = 0; i < invoice_vat_entries; ++i) {
    const vat_analysis_entry& entry = run.vat_analysis[i];
    if (!free_entry(entry)) {
      std::snprintf(p.vat_code[i], sizeof p.vat_code[i], "%.3s", entry.code);
      continue;
    }
    // The amounts are in run.tail_texts and the code in run.print; both are emptied so that no
    // column of a free entry prints.
    p.vat_code[i][0] = t.rate[i][0] = t.vat_col[i][0] = t.goods_col[i][0] = '\0';
    if (UsingDA0464()) t.total_col[i][0] = '\0';
  }
}

void vat_texts_fill(invoice_run& run) {
  const bool foreign = !trim_right(column(run.doc_curr)).empty();
  for (int i = 0; i < invoice_vat_entries; ++i) {
    vat_analysis_entry& entry = run.vat_analysis[i];
    char* text = run.print.lvat_value[i];
    text[0] = '\0';
    // The text is already empty at this point, so home-currency documents and entries without VAT
    // print a blank instead of a zero.
    if (!foreign || entry.vat == 0) continue;
    // Under conversion records the run's rate is not the document's: its
    // conversion record gives the home amount.
    const bool converted = UsingDA0659() != 0;
    // The rate is a divisor only without conversion records, so a zero rate matters only then; the
    // entry keeps its blank text.
    if (!converted && run.doc_rate == 0) continue;
    // The rounded VAT is written back to run.vat_analysis, so later readers see the rounded amount
    // too. Without conversion records, VAT of 120 at a rate of 1.2 gives 100 in home currency.
    entry.vat = vemoround(entry.vat, run.doc_dec, 0);
    // currency_convert gets a pointer, so it works on a copy and the run's own conversion record
    // stays as it was for the next entry.
    currency_conversion conversion = run.doc_conversion;
    const double local = converted ? currency_convert(entry.vat, &conversion, -1) : entry.vat / run.doc_rate;
    std::snprintf(text, sizeof run.print.lvat_value[i], run.val_fmt, local);
  }
}
