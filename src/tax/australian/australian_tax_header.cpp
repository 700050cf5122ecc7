// The Australian sales-tax checks of an order header.
#include "src/tax/australian/australian_tax_header.h"

#include <cctype>
#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tax/australian/australian_tax_rows.h"

namespace {

// Used both for the format of the tax type field and for its check, so the two work on the same
// narrative type.
constexpr const char* kTaxTypeNarrative = "006";

// Asks on the form "hard_copy" whether a paper copy is held, until F1 or
// F9; the function key current before is put back. -1 (F9) with the answer,
// 0 (F1).
int ask_hard_copy(char* answer) {
  // Reading the field below changes the current function key. Without putting the old one back,
  // the caller would see the F1 or F9 pressed here as its own.
  const int before = *Getfnkey();
  openform("hard_copy");
  fkeys(fmsg("f1_f9", 0), 0);
  // Starting from none makes the loop read the field at least once. Any key other than F1 or F9
  // asks again.
  int key = fkey::none;
  while (key != fkey::abandon && key != fkey::accept) {
    WRecordSourceLocation("GETFIELD", "aus_header_check", __LINE__);
    getfield("hard_copy", 1, 1, "y_or_n", answer, "S1", 0);
    key = *Getfnkey();
  }
  fkeys(0);
  closform("hard_copy");
  *Getfnkey() = before;
  return key == fkey::accept ? -1 : 0;
}

}  // namespace

// The counter is raised before each use: with 4 on entry the fields become 5, 6 and 7, and it is
// left at 7 for the caller to continue from.
void aus_header_fields(const char* form, ophead_rec* header, int* field_counter, int* tax_type_field,
                       int* sale_type_field, int* registration_field) {
  // Each name serves twice, as the field on the form and as the key of its message text.
  for (const char* prompt : {"tax_type_prompt", "tax_reg_prompt", "sale_type_prompt"})
    putfield(form, prompt, fmsg(prompt, 0), 0);
  *tax_type_field = ++*field_counter;
  AccessScreen(bindkind::input, nullptr, nullptr, *tax_type_field, "tax_type", 0, header->vat_type,
               narrative_format(kTaxTypeNarrative), 0, 0);
  *sale_type_field = ++*field_counter;
  AccessScreen(bindkind::input, nullptr, nullptr, *sale_type_field, "sale_type", 0, header->vat_exemption, "S1",
               0, 0);
  *registration_field = ++*field_counter;
  // The registration is reached through aus_header_reg and not as a member of the header; the
  // check below gets and blanks it the same way.
  aus_header_reg(header, aus_row::bind, nullptr, *registration_field, "tax_registration");
}

int aus_sale_type_i(const ophead_rec* header) { return header->vat_exemption[0] == 'I' ? -1 : 0; }

int aus_type_q(const ophead_rec* header) { return header->vat_type[0] == 'Q' ? -1 : 0; }

int aus_type_e(const ophead_rec* header) { return header->vat_type[0] == 'E' ? -1 : 0; }

// The checks run in a fixed order: sale type, tax type, registration, paper copy. The first that
// fails sets the field and ends the call, so the paper copy is asked about only when the rest is
// in order.
int aus_header_check(ophead_rec* header, int* field, int tax_type_field, int sale_type_field,
                     int registration_field) {
  char& sale_type = header->vat_exemption[0];
  // The capital is stored in the header itself, so an entered "i" stays "I" even when a later
  // check fails.
  sale_type = static_cast<char>(std::toupper(static_cast<unsigned char>(sale_type)));
  const bool blank_sale = sale_type == '\0' || sale_type == ' ';
  // The sale type may be blank or "I", and "I" cannot be combined with a tax type starting with E
  // or Q.
  if ((!blank_sale && sale_type != 'I') || (sale_type == 'I' && (aus_type_e(header) || aus_type_q(header)))) {
    fpopmsg("sale_type_invalid", 0);
    *field = sale_type_field;
    return 0;
  }
  if (!narrative_check(kTaxTypeNarrative, header->vat_type, 1, 1)) {
    *field = tax_type_field;
    return 0;
  }
  if (aus_type_q(header)) {
    const char* registration = aus_header_reg(header, aus_row::get, nullptr, 0, "");
    // Only type Q needs a registration; type E passes on to the question without one.
    if (blank_text(registration, 16)) {
      fpopmsg("tax_reg_blank", 0);
      *field = registration_field;
      return 0;
    }
  }
  if (!aus_type_q(header) && !aus_type_e(header)) return -1;
  char answer[2] = "";
  // F1 sends the user back to the tax type and leaves type and registration as they were.
  if (!ask_hard_copy(answer)) {
    *field = tax_type_field;
    return 0;
  }
  // After F9 anything but Y, an empty answer included, counts as no copy. The check still passes,
  // but the order goes on without its tax type and registration.
  if (std::toupper(static_cast<unsigned char>(answer[0])) != 'Y') {
    std::snprintf(header->vat_type, sizeof header->vat_type, "%-10s", "");
    aus_header_reg(header, aus_row::set, "", 0, "");
  }
  return -1;
}
