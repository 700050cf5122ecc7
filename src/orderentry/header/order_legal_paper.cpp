// The legal-paper fields of an order header.
#include "src/orderentry/header/order_legal_paper.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderentry/header/legal_paper_lines.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_customer.h"
#include "src/tax/legal_paper/legal_paper_lookups.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

// Carries the row from field entry to finished codes and rates: the form's fields are bound to
// c->order->header_lp, the refusal check adds the state's tax operations, codes and rates, and the
// cycle's change memory decides whether an amendment's lines are reworked.
// legal_paper_details_start must run before legal_paper_lines_follow, because it sets the values
// that the later step compares against. The functions taking the cycle do nothing outside
// legal-paper mode; those taking a row make no such test.
constexpr const char* kOrderLegalPaperForm = "header_details";
constexpr int kReadSlot = 0;

// The size comes from the destination array, so a longer source is cut to fit: "ABCD" copied into
// a char[3] is stored as "AB" with its terminator.
template <std::size_t N>
void copy_code(char (&to)[N], const char* from) {
  std::snprintf(to, N, "%.*s", static_cast<int>(N - 1), from);
}

bool yes(const char* flag) { return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y'; }

}  // namespace

// Comparing also replaces the remembered values, so a second call on an unchanged row answers
// false.
bool legal_paper_keys_changed(opheadl_rec* row, lp_change_memory* memory) {
  return lp_line_changed(row->state_icms_code, row->state_ipi_code, row->cust_icms_code, row->cust_ipi_code,
                         row->ipi_in_base, &row->icms_rate, &row->icms_disc_rate, memory) != 0;
}

void legal_paper_flag_defaults(opheadl_rec* row) {
  getinitval(kOrderLegalPaperForm, "icms_on_ipi", row->ipi_in_base, sizeof row->ipi_in_base);
  getinitval(kOrderLegalPaperForm, "full_posting", row->operation_flag, sizeof row->operation_flag);
  getinitval(kOrderLegalPaperForm, "fixed_asset_sale", row->reduced_base, sizeof row->reduced_base);
}

void legal_paper_details_start(order_cycle* c) {
  if (!LegalPaperMode()) return;
  opheadl_rec& row = c->order->header_lp;
  if (!c->amendment) legal_paper_flag_defaults(&row);
  // The memory is cleared and then filled by a comparison whose answer is ignored, so that later
  // tests measure against the values the details began with.
  c->legal_paper_keys = lp_change_memory{};
  legal_paper_keys_changed(&row, &c->legal_paper_keys);
}

void legal_paper_fields_bind(order_cycle* c, int* count) {
  if (!LegalPaperMode()) return;
  opheadl_rec& row = c->order->header_lp;
  putfield(kOrderLegalPaperForm, "del_state_msg", fmsg("del_state_msg", 0), "full_posting_msg", fmsg("full_posting_msg", 0),
           "fixed_asset_sale_msg", fmsg("fa_sale_msg", 0), "icms_on_ipi_msg", fmsg("icms_on_ipi_msg", 0), 0);
  // The count is raised before each use: with 5 on entry the four fields take 6 to 9, and the
  // caller gets 9 back.
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, "icms_on_ipi", 0, row.ipi_in_base, "Y1", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, "del_state", 0, row.del_state, "S2", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, "full_posting", 0, row.operation_flag, "Y1", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, "fixed_asset_sale", 0, row.reduced_base, "Y1", 0, 0);
}

void legal_paper_state_lookup(order_cycle* c) {
  if (LegalPaperMode()) lp_state_browse(c->order->header_lp.del_state, FileHandle(cestate_file, 1));
}

const char* legal_paper_refusal(order_cycle* c) {
  if (!LegalPaperMode()) return nullptr;
  return legal_paper_row_refusal(&c->order->header_lp);
}

const char* legal_paper_row_refusal(opheadl_rec* header_lp) {
  opheadl_rec& row = *header_lp;
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", row.del_state);
  cestate_rec state{};
  if (blank(row.del_state) || !lp_read(1, kReadSlot, key, 0, &state, lp_record::state)) {
    fpopmsg("state_not_found", row.del_state, 0);
    return "del_state";
  }
  if (blank(row.ipi_in_base)) {
    fpopmsg("icms_on_ipi_blank", 0);
    return "icms_on_ipi";
  }
  if (blank(row.operation_flag)) {
    fpopmsg("fully_post_blank", 0);
    return "full_posting";
  }
  if (blank(row.reduced_base)) {
    fpopmsg("fa_sale_blank", 0);
    return "fixed_asset_sale";
  }
  cetaxop_rec ipi{}, icms{};
  if (!lp_tax_operation_read(state.ipi_taxop, &ipi) || !lp_tax_operation_read(state.icms_taxop, &icms))
    return "del_state";
  // Nothing is copied until every check has passed, so a refused row keeps its previous codes and
  // rates.
  copy_code(row.state_ipi_taxop, state.ipi_taxop);
  copy_code(row.state_ipi_code, ipi.ipi_tax);
  copy_code(row.state_icms_taxop, state.icms_taxop);
  copy_code(row.state_icms_code, icms.icms_tax);
  copy_code(row.state_text1, state.state_text1);
  copy_code(row.state_text2, state.state_text2);
  row.icms_disc_rate = state.icms_disc_rate;
  // With a state rate of 18 and a reduced rate of 12, a flag of "Y" or "y" gives 12 and anything
  // else 18; the discount rate above is the same for both.
  row.icms_rate = yes(row.reduced_base) ? state.reduced_icms_rate : state.icms_rate;
  return nullptr;
}

bool legal_paper_lines_follow(order_cycle* c) {
  if (!LegalPaperMode() || !c->amendment || !legal_paper_keys_changed(&c->order->header_lp, &c->legal_paper_keys))
    return true;
  ophead_rec& h = c->order->header;
  opheadl_rec& row = c->order->header_lp;
  if (!legal_paper_lines_update(&h, &row, cycle_line_handle(), c->currency.value_decimals)) {
    fpopmsg("lp_lines_not_updated", c->order->number, 0);
    // The comparison above has already stored the new keys, so without this reset the next call
    // would find no change and skip the lines.
    c->legal_paper_keys = lp_change_memory{};  // asked again at the next F9
    return false;
  }
  // The header's totals are worked out through the line handle, so this has to follow the update
  // of the lines.
  lp_header_tax_totals(&row, c->order->number, cycle_line_handle(), c->currency.value_decimals);
  order_totals_recount(c);
  return true;
}
