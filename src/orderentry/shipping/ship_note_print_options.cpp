// The print options asked before ship notes are printed.
#include "src/orderentry/shipping/ship_note_print_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/tech_texts/tech_texts.h"

namespace {

constexpr const char* kShipNotePrintOptionsForm = "pagedef";

}  // namespace

// Each pass of the loop binds the fields again, reads the form and checks the answers. A refused
// answer sets start to its field and goes round again; an abandoned form or a set of answers that
// passes leaves the loop.
int ship_note_print_options(int close, const char* company_selection, char* company, char* page_list,
                            char* product_labels, char* consignment_labels, int* address_labels,
                            double* first_number, int document_kind) {
  openform(kShipNotePrintOptionsForm);
  useform(kShipNotePrintOptionsForm);
  if (!close) putfield(kShipNotePrintOptionsForm, "dummy", "", 0);
  const bool stock = std::strcmp(SysKeyValue("ST_INSTAL", "10"), "YES") == 0;
  const bool ask_company = std::strcmp(company_selection ? company_selection : "", "YES") == 0;
  const bool ask_number = document_kind == 3 && stock;
  char number[16] = "";
  if (ask_number) {
    putfield(kShipNotePrintOptionsForm, "shipform_:", fmsg("shipform_:", 0), 0);
    // The number goes through load_unaligned and store_unaligned, so the caller's pointer need not
    // be aligned for a double. A first number of 42 is shown as "0000000042", while -1 leaves the
    // field empty.
    const double first = load_unaligned(first_number);
    if (first != -1) std::snprintf(number, sizeof number, "%010.0f", first);
  }
  getinitval(kShipNotePrintOptionsForm, "company", company, 2);
  getinitval(kShipNotePrintOptionsForm, "product_labels", product_labels, 2);
  char address[2] = "N";
  // The flag is read before the form because its storage also takes the answer at the end; from
  // here on labels_asked decides.
  const bool labels_asked = load_unaligned(address_labels) != 0;
  if (labels_asked) {
    getinitval(kShipNotePrintOptionsForm, "consignment_labels", consignment_labels, 2);
    getinitval(kShipNotePrintOptionsForm, "address_labels", address, 2);
  } else {
    std::snprintf(consignment_labels, 2, "N");
  }
  int start = 1;
  int key = 0;
  for (;;) {
    // Field numbers depend on what is asked, so they are counted afresh on each pass. With
    // company, page list and number all asked, these are 1, 2 and 3 and the product labels 4;
    // without the company, the page list is 1.
    int count = 0;
    if (ask_company) AccessScreen(bindkind::input, nullptr, nullptr, ++count, "company", 0, company, "S1", 0, 0);
    const int page_field = count + 1;
    if (stock) AccessScreen(bindkind::input, nullptr, nullptr, ++count, "pagedef", 0, page_list, "S30", 0, 0);
    const int number_field = count + 1;
    if (ask_number) AccessScreen(bindkind::input, nullptr, nullptr, ++count, "shipform", 0, number, "N10.0", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, "product_labels", 0, product_labels, "S1", 0, 0);
    // Labels that are not asked are still bound, for display only, so they keep their places in
    // the count given to get.
    const int labels = labels_asked ? bindkind::input : bindkind::display;
    AccessScreen(labels, nullptr, nullptr, ++count, "consignment_labels", 0, consignment_labels, "S1", 0, 0);
    AccessScreen(labels, nullptr, nullptr, ++count, "address_labels", 0, address, "S1", 0, 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(fmsg("list_19", 0), nullptr);
    WRecordSourceLocation("GET", "shipnote", __LINE__);
    get(count, start, 1);
    setkeys(0);
    key = *Getfnkey();
    // Abandoning skips the checks and leaves first_number as it was, but the address-label answer
    // below is still stored when labels were asked.
    if (key == fkey::abandon) break;
    if (stock) {
      if (!blank(page_list) && !page_list_valid(page_list)) {
        fpopmsg("page_def_invalid", 0);
        start = page_field;
        continue;
      }
      if (ask_number) {
        // A blank answer becomes -1, the value for no number, so the test for a negative number
        // has to leave blank answers out.
        const double first = blank(number) ? -1 : std::strtod(number, nullptr);
        store_unaligned(first_number, first);
        if (first < 0 && !blank(number)) {
          fpopmsg("shipform_negative", 0);
          start = number_field;
          continue;
        }
      }
    }
    // The company, when asked, is bound first, so its field number is 1.
    if (ask_company && blank(company)) {
      fpopmsg("no_company", 0);
      start = 1;
      continue;
    }
    break;
  }
  // Setting bit 0x20 turns "Y" (0x59) into "y" (0x79), so either case means yes and any other
  // answer stores 0.
  if (labels_asked) store_unaligned(address_labels, (address[0] | 0x20) == 'y' ? 1 : 0);
  fkeys(0);
  if (close) closform(kShipNotePrintOptionsForm);
  return key;
}
