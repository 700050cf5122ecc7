// Page-by-page entry of a document's instalments.
#include "src/cheques/terms/payment_terms_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/terms/cash_terms_entry.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/details/payment_details_window.h"
#include "src/cheques/terms/terms_page_check.h"
#include "src/cheques/terms/terms_page_layout.h"
#include "src/common/general_text.h"

namespace {

// The routines below all work on this one form; the cash-management page is taken by
// cash_terms_page_input instead.
constexpr const char* payment_terms_entry_form = plain_terms_layout.form;

// Makes the list long enough for the page from the offset; new
// instalments are numbered by their place.
void payment_terms_entry_cover_page(std::vector<term_item>* list, int page_offset) {
  // Numbers start at one: with ten rows to a page, a list of three at offset 0 gains "004" to
  // "010". The remainder keeps a number within three digits. A list already long enough is left
  // alone.
  while (static_cast<int>(list->size()) < page_offset + terms_page_rows) {
    term_item item{};
    std::snprintf(item.term_no, sizeof item.term_no, "%03u", static_cast<unsigned>(list->size() + 1) % 1000u);
    list->push_back(item);
  }
}

// The list must already cover the page, since its rows are indexed without a test. The term number
// goes straight to the form and is not part of a row, so it is not among the fields typed. A
// percentage that is not positive shows as empty.
void payment_terms_entry_fill_rows(const std::vector<term_item>& list, int page_offset, terms_page_row* rows) {
  for (int r = 0; r < terms_page_rows; ++r) {
    const term_item& item = list[page_offset + r];
    rows[r] = terms_page_row{};
    std::snprintf(rows[r].terms, sizeof rows[r].terms, "%s", item.terms);
    if (item.percentage > 0.0) std::snprintf(rows[r].apport, sizeof rows[r].apport, "%6.2f", item.percentage);
    putarray(payment_terms_entry_form, "term_no", r + 1, item.term_no, 0);
  }
}

// The argument list is built in a loop because it grows with the rows of the page, terms before
// percentage in each. The closing zero ends the list. Input goes directly into the rows passed in.
void payment_terms_entry_input_rows(terms_page_row* rows, int start) {
  std::vector<screen_detail::Arg> args;
  for (int r = 0; r < terms_page_rows; ++r) {
    for (auto arg : screen_detail::arg_list("terms", r + 1, rows[r].terms, "N3", "apport", r + 1, rows[r].apport,
                                            "N20.2"))
      args.push_back(arg);
  }
  args.push_back(screen_detail::to_arg(0));
  getarray_list(payment_terms_entry_form, 1, start, args);
}

// The rows changed from those shown, up to the first row whose terms are
// now blank.
bool payment_terms_entry_rows_changed(const terms_page_row* now, const terms_page_row* before) {
  for (int r = 0; r < terms_page_rows; ++r) {
    if (blank(now[r].terms, 3)) break;
    // Compared as numbers, so a different layout is no change: "50" equals " 50.00".
    if (std::atoi(now[r].terms) != std::atoi(before[r].terms) ||
        std::atof(now[r].apport) != std::atof(before[r].apport))
      return true;
  }
  return false;
}

// One page from the offset until F1 or an accepted F3, F6 or F9. The key.
int payment_terms_entry_input_page(std::vector<term_item>* list, int* page_offset, bool consolidation_warning, int required) {
  payment_terms_entry_cover_page(list, *page_offset);
  terms_page_row rows[terms_page_rows];
  payment_terms_entry_fill_rows(*list, *page_offset, rows);
  // A copy of the page as first shown, kept to tell afterwards whether anything was changed.
  terms_page_row shown[terms_page_rows];
  std::memcpy(shown, rows, sizeof rows);
  int start = 1, key = fkey::abandon;
  for (;;) {
    fkeys(join_msgs("1", "3", "6", "9"), 0);
    setkeys(fkey::abandon, 1, fkey::f3, 1, fkey::f6, 1, fkey::accept, 1, 0);
    payment_terms_entry_input_rows(rows, start);
    key = *Getfnkey();
    // F1 leaves before the check, so what was typed on this page is never handed on to the list.
    if (key == fkey::abandon) break;
    // The check is given the list as well as the rows, and it is the only way from this page's
    // input to the list. A verdict without a message accepts the page. Otherwise the rows keep
    // what was typed and input restarts at the field named.
    const terms_page_verdict verdict = check_terms_page(rows, list, *page_offset, key, required);
    if (!verdict.message) break;
    fpopmsg(verdict.message, verdict.value.c_str(), 0);
    start = verdict.field;
  }
  // Only a notice: it comes after the page has ended, and the key is returned unchanged.
  if (consolidation_warning && payment_terms_entry_rows_changed(rows, shown)) fpopmsg("consol_warning", 0);
  // The offset is changed here for the next call, which then shows the other page. F9 leaves it
  // alone, so a list that could not be stored comes back on the same page.
  if (key == fkey::f6) {
    *page_offset += terms_page_rows;
    payment_terms_entry_cover_page(list, *page_offset);
  } else if (key == fkey::f3) {
    *page_offset = 0;
  }
  return key;
}

// The list stored in place of the document's instalments, all or nothing:
// every instalment with terms. False when nothing was stored.
bool save_terms_list(const terms_document& document, const paydet_block& block, const std::vector<term_item>& list) {
  // Covering a page pads the list with blank instalments, which must be dropped here or they would
  // be stored as terms of the document.
  std::vector<term_item> with_terms;
  for (const term_item& item : list)
    if (!blank(item.terms, 3)) with_terms.push_back(item);
  return replace_owner_terms(document, with_terms, block, "the instalments of a document could not be stored");
}

}  // namespace

int InputPaymentTerms(std::vector<term_item>* list, int* page_offset, char category_kind, bool consolidation_warning,
                      int required) {
  // Both page routines take the same list and offset and return the key, so GetPaymentTerms need
  // not know which layout is in use.
  if (terms_page_layout().cash_management)
    return cash_terms_page_input(list, page_offset, category_kind, consolidation_warning, required);
  return payment_terms_entry_input_page(list, page_offset, consolidation_warning, required);
}

int GetPaymentTerms(const terms_document& document, const paydet_block& block, char category_kind,
                    bool consolidation_warning, int required) {
  // All pages work on this copy in memory. Nothing is written before F9, so F1 on a later page
  // also gives up the changes of earlier ones.
  std::vector<term_item> list = owner_terms(document);
  int page_offset = 0, key = fkey::abandon;
  for (;;) {
    key = InputPaymentTerms(&list, &page_offset, category_kind, consolidation_warning, required);
    if (key == fkey::abandon) break;
    // F3 and F6 have only moved the offset, so the loop goes on to the page it now points at.
    if (key != fkey::accept) continue;
    if (save_terms_list(document, block, list)) break;
    // What was typed stays on the page, to be stored again or left with F1.
    fpopmsg("terms_not_stored", 0);
  }
  // F9 is returned only after the list has been stored; the other way out is F1.
  return key;
}
