// The address block of invoice entry's header details.
#include "src/orderentry/invoice/header/invoice_address_block.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/xtext/xtext_editor.h"
#include "src/cyclor/oi/oi_entry_checks.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderentry/header/order_legal_paper.h"
#include "src/orderentry/addresses/ship_to_address_entry.h"
#include "src/orderentry/invoice/entry_fields.h"
#include "src/tax/ec/details/ec_head_details.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper_lookups.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Runs the address part of the header form as a loop: show the values, enter the fields, act on
// the key, and start again until the entry is accepted or abandoned. The fields are typed straight
// into the header, its extension and its legal-paper row, so F1 gives false without undoing what
// was typed. With sales tax a separate window takes the addresses first and this block is left
// with the remaining fields. The document key is built before the loop because the EC details and
// the header text are stored under it.
constexpr const char* invoice_address_block_source = "invoice_entry";
constexpr const char* form_name = "header_details";

bool invoice_address_block_credit(unsigned mode) { return mode & order_mode::credit_note; }

// The key bar of the address block: F14 for the EC details when EC trade
// statistics are in use, F12 for the header text with DA0720.
std::string address_keys() {
  std::string keys = fmsg(ec_trade_active() ? "list_17_14" : "list_17", 0);
  if (UsingProject("DA0720")) keys = std::string(fmsg("f12_Notes", 0)) + "   " + keys;
  return keys;
}

// The EC details of the document's header (kind 8) in the mode given.
void document_ec_details(const invoice_document& document, int mode) {
  // The mode is passed on unchanged: F14 calls with 0 and the accepted block with 1, the mode
  // renew_ec_details also uses.
  ec_transaction_head_details(document.key, document.header.customer, document.header.customer_stat,
                              ec_kind::order_header, mode, 0, 0, "", invoice_address_block_credit(document.mode) ? 1 : 0);
}

// With legal paper: the prompts of the four header fields (a credit
// document's posting flag reads as the out-of-book flag) and the fields
// themselves, a new document's flags starting as the form's.
void legal_paper_fields(invoice_document* document, entry_field_list* block) {
  opheadl_rec& row = document->header_lp;
  // The defaults need a new document with all three flags blank. One flag already filled keeps the
  // whole set, so coming back to this block does not overwrite an operator's choice.
  if (!document->existing && blank_text(row.ipi_in_base, 1) && blank_text(row.operation_flag, 1) &&
      blank_text(row.reduced_base, 1))
    legal_paper_flag_defaults(&row);
  putfield(form_name, "fixed_asset_sale_msg", fmsg("fa_sale_msg", 0), "icms_on_ipi_msg", fmsg("icms_on_ipi_msg", 0),
           "del_state_msg", fmsg("del_state_msg", 0), "full_posting_msg",
           fmsg(invoice_address_block_credit(document->mode) ? "out_book_msg" : "full_posting_msg", 0), 0);
  // The names given here must match those legal_paper_row_refusal returns, since the block looks
  // up the refused field by name.
  block->add("icms_on_ipi", row.ipi_in_base, "Y1");
  block->add("del_state", row.del_state, "S2");
  block->add("full_posting", row.operation_flag, "Y1");
  block->add("fixed_asset_sale", row.reduced_base, "Y1");
}

}  // namespace

bool invoice_address_block(invoice_document* document) {
  ophead_rec& header = document->header;
  // With sales tax the addresses are the ship-to addresses of their own
  // window; its F1 goes back to the header form.
  const bool sales_tax = UsingProject("DA0263") != 0;
  if (sales_tax) {
    // A new document takes the company address before the window opens, so the window starts from
    // it; an existing one keeps its own.
    if (!document->existing) oi_company_address(&document->extension);
    if (ship_to_address_entry(&header, &document->extension, invoice_customer_handle(), -1) == 0) return false;
  }
  entry_field_list block(true);
  if (!sales_tax) {
    // The five address lines share one field name and are told apart by their row, 1 to 5.
    for (int line = 0; line < 5; ++line) block.add("address", header.address[line], "S32", line + 1);
    if (UsingProject("DA0820")) block.add("postcode", document->extension.postcode, "S10");
  }
  block.add("price_date", header.price_date, "D8");
  const bool legal_paper = LegalPaperMode() != 0;
  if (legal_paper) legal_paper_fields(document, &block);
  // The lines are shown in both cases; with sales tax they are not fields of this block, so they
  // can be read here but not typed over.
  for (int line = 0; line < 5; ++line)
    putarray(form_name, "address", line + 1, field_text(header.address[line], 34).c_str(), 0);
  putfield(form_name, "price_date", field_text(header.price_date, 8).c_str(), 0);
  const bool ec = ec_trade_active() != 0;
  const bool header_text = UsingProject("DA0720") != 0;
  // The order number is left-justified and filled to ten characters, so "12345" is followed by
  // five spaces. F12, F14 and the EC defaults below all use this key.
  std::snprintf(document->key, sizeof document->key, "%-10.10s", header.order_no);
  int start = 1;
  for (;;) {
    fkeys(address_keys().c_str(), 0);
    // The list holds a key and a 1 for each key allowed, and ends with a 0. Keys of features not
    // in use are left out, so they match the key bar.
    std::vector<int> keys = {fkey::abandon, 1, fkey::accept, 1};
    if (ec) keys.insert(keys.end(), {fkey::f14, 1});
    if (header_text) keys.insert(keys.end(), {fkey::f12, 1});
    if (legal_paper) keys.insert(keys.end(), {fkey::lookup, 1});
    keys.push_back(0);
    setkeys_list(keys);
    WRecordSourceLocation("GETARRAY", invoice_address_block_source, __LINE__);
    block.enter(form_name, start);
    setkeys(0);
    const int key = *Getfnkey();
    // Keeps the operator's place: when no field number is reported, the previous start field
    // stands.
    start = *Getfieldnum() > 0 ? *Getfieldnum() : start;
    if (key == fkey::abandon) return false;
    if (key == fkey::f14 && ec) {
      document_ec_details(*document, 0);
      continue;
    }
    if (key == fkey::f12 && header_text) {
      xtext_maintain(6, document->key, 0);
      continue;
    }
    if (key == fkey::lookup && legal_paper) {
      // F2 looks up the state whichever field the cursor is in.
      lp_state_browse(document->header_lp.del_state, FileHandle(cestate_file, 1));
      continue;
    }
    if (key != fkey::accept) continue;
    if (!sales_tax && UsingProject("DA0820") &&
        blank_text(document->extension.postcode, sizeof document->extension.postcode) &&
        !oi_postcode_check(document->extension.postcode)) {
      start = block.number_of("postcode");
      continue;
    }
    // The price date must be filled here because detail_fields later passes it on to choose the
    // charge rules.
    if (blank_text(header.price_date, sizeof header.price_date)) {
      fpopmsg("price_date_blank", 0);
      start = block.number_of("price_date");
      continue;
    }
    if (legal_paper)
      if (const char* field = legal_paper_row_refusal(&document->header_lp)) {
        // The refusal is the name of the field, which number_of turns into the place where entry
        // starts again.
        start = block.number_of(field);
        continue;
      }
    // Runs after the checks have passed, so a refused entry does not set the EC defaults.
    if (ec) document_ec_details(*document, 1);
    return true;
  }
}

