// The prompts and descriptions of the codes part of an order's header
// details.
#include "src/orderentry/header/order_header_prompts.h"

#include <cstring>
#include <string>
#include <tuple>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/narratives.h"
#include "src/tax/intphase.h"

namespace {

// Fills the texts beside the codes on the header details form, reading the order and never
// changing it. show_code_prompts puts up the prompts that mode and project switches call for, then
// the currency, and ends with show_narrative_descriptions, which can also be called alone to
// refresh the three descriptions after a code changes.
constexpr const char* kOrderHeaderPromptsForm = "header_details";

}  // namespace

bool partial_release_on(const order_cycle& c) { return OPPartRelease() && !pick_confirmation(c); }
bool order_type_on() { return UsingProject("DA0476") || UsingProject("DA0263"); }

void show_code_prompts(const order_cycle& c) {
  const bool quotation = c.run->mode->program_mode == 'Q';
  putfield(kOrderHeaderPromptsForm, "due_date_prompt", fmsg(quotation ? "valid_until" : "due_date", 0), 0);
  putfield(kOrderHeaderPromptsForm, "tran_code1_prompt", fmsg("header_tran_1", 0), "tran_code2_prompt", fmsg("header_tran_2", 0),
           "tran_code3_prompt", fmsg("header_tran_3", 0), 0);
  // Either of two projects brings the order type, but the channel belongs to DA0476 alone, so
  // under DA0263 only the first prompt appears.
  if (order_type_on()) putfield(kOrderHeaderPromptsForm, "ord_type_prompt", fmsg("order_type_p", 0), 0);
  if (UsingProject("DA0476")) putfield(kOrderHeaderPromptsForm, "channel_prompt", fmsg("channel_number_p", 0), 0);
  if (UsingProject("DA0370")) putfield(kOrderHeaderPromptsForm, "vat_register_p", fmsg("vat_register_p", 0), 0);
  if (partial_release_on(c)) putfield(kOrderHeaderPromptsForm, "partial_rel_prompt", fmsg("partial_rel_prompt", 0), 0);
  if (transport_planning_on()) putfield(kOrderHeaderPromptsForm, "plan_level_prompt", fmsg("plan_level", 0), 0);
  if (intphase_check() != 0)
    putfield(kOrderHeaderPromptsForm, "smt_disc_prompt", fmsg("smt_cat", 0), 0);
  else
    putfield(kOrderHeaderPromptsForm, "smt_disc_prompt", fmsg("smt_disc", 0), "smt_days_prompt", fmsg("smt_days", 0), 0);
  // A blank code shows the local currency text. Otherwise the name is looked up by code under
  // DA0659, and without it taken from the shared current_rate, which must already hold this
  // order's currency.
  const char* currency = c.currency.currency_code;
  putfield(kOrderHeaderPromptsForm, "currency_code", currency, "currency_desc",
           blank(currency) ? fmsg("local_currency", 0)
                           : (UsingDA0659() ? currency_name(currency) : current_rate.currency_name),
           0);
  if (UsingProject("DA0355")) {
    // The list code is turned into a string first, because fmsg is handed a C string and the
    // customer field is read by its size.
    const std::string list = field_text(c.customer.special_price_list, sizeof c.customer.special_price_list);
    putfield(kOrderHeaderPromptsForm, "sprice_list_prompt", fmsg("sprice_list", list.c_str(), 0), 0);
  }
  show_narrative_descriptions(c.order->header);
}

void show_narrative_descriptions(const ophead_rec& h) {
  // Each row ties a narrative type to the header code looked up under it and the field that shows
  // the result, so a further description needs just one more row.
  for (const auto& [type, code, field] : {std::tuple{"001", h.language_code, "language_desc"},
                                          std::tuple{"002", h.delmeth_code, "delmeth_desc"},
                                          std::tuple{"003", h.carrier_code, "carrier_desc"}})
    putfield(kOrderHeaderPromptsForm, field, narrative_description(type, code), 0);
}

