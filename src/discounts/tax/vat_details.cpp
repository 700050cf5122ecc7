// The VAT details window of an order line, in the layout the switches ask for.
#include "src/discounts/tax/vat_details.h"

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/cyclor/oi/upper_calls.h"

// Opens one of two forms and fills it with texts the caller has already formatted; nothing is
// calculated here. The switches are read first because they decide the form, and the form decides
// whether the supplementary fields are filled at all. The common fields go in first, then the
// supplementary ones with a prompt that suits the layout.
void show_svat_details(const char* vat_ind, const char* vat, const char* gross, const char* vat_pc,
                       const char* svat, const char* svat_pc, const char* icms_tax_rate,
                       const char* icms_disc_rate, const char* icms_tax_amt,
                       const char* icms_disc_amt, const char* excise_rate,
                       const char* excise_amount, const char* excise_included,
                       const char* assess_value, const char* sec_goods_value) {
  const bool india = LegalPaperIndia() != 0;
  // Blanked before the fields are put, so values the caller passed do not show.
  if (!india) excise_rate = excise_amount = excise_included = "";
  const bool core_value = UsingDA0483() != 0;
  const bool surcharge = UsingDA0691() != 0;
  const bool supplementary = SysKeyYes("OPSUPPVAT", "00") != 0;
  const char* form = (core_value || surcharge || supplementary) ? "svat_details" : "vat_details";
  openform(form);
  putfield(form, "vatind", vat_ind, "vat", vat, "gross", gross, "vatpc", vat_pc, "icms_tax_rate",
           icms_tax_rate, "icms_disc_rate", icms_disc_rate, "icms_tax_amt", icms_tax_amt,
           "icms_disc_amt", icms_disc_amt, "excise_rate", excise_rate, "excise_amount",
           excise_amount, "excise_included", excise_included, 0);
  // The first letter tells the two form names apart, so a renamed form must keep that difference.
  if (form[0] == 'v') return;
  putfield(form, "svat", svat, "svatpc", svat_pc, 0);
  // Core value takes precedence: with the surcharge also on, the core prompt and its two extra
  // values are shown.
  if (core_value) {
    putfield(form, "supp_core_prompt", fmsg("VAT_on_core", 0), "assess_value_prompt",
             fmsg("assess_value_prompt", 0), "assess_value", assess_value, "sec_goods_value",
             sec_goods_value, 0);
  } else {
    putfield(form, "supp_core_prompt", fmsg(surcharge ? "tax_surch_prompt" : "supplementary", 0), 0);
  }
}

namespace {
// Provided to the order-input library: the VAT details window.
[[maybe_unused]] const bool show_svat_details_provided_to_oi =
    oi_upper_calls().show_svat_details.provide(show_svat_details);
}  // namespace
