// The completion menu of invoice entry.
#include "src/orderentry/invoice/invoice_completion.h"

#include <cstdio>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_customer_balance.h"
#include "src/cyclor/oi/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/discounts/prices/last_prices.h"
#include "src/orderlines/order_status_text.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* source = "invoice_entry";

bool credit(unsigned mode) { return mode & order_mode::credit_note; }

// Writes the hold flag of a document in status "7" with its legal-paper
// row and audit.
void store_hold_flag(invoice_document* document, char hold) {
  ophead_rec stored{};
  ophead_xstruct extension{};
  int status;
  while ((status = read_invoice_header(document->mode, document->key, true, &stored, &extension)) ==
         dbstatus::locked)
    fpopmsg("order_locked", document->key, 0);
  if (status != 0) {
    oi_system_error(status);
    return;
  }
  document->header.hold_indicator[0] = hold;
  document->header.hold_indicator[1] = '\0';
  stored.hold_indicator[0] = hold;
  stored.hold_indicator[1] = '\0';
  char key[121];
  std::snprintf(key, sizeof key, "%s", document->key);
  select_invoice_header_extensions(document->mode);
  if (!FileRewritex(ophead_file, invoice_header_instance, -1, &stored, &extension, key, 0, sizeof extension)) {
    oi_system_error(*Geterrcode());
    return;
  }
  lp_write(lp_write_rewrite, 1, &document->header_lp, lp_record::order_header);
  AuditHeaderAmend(0, audit_kind_header, &stored);
}

}  // namespace

char completion_hold_flag(char status, int key) { return status == '7' && key == fkey::abandon ? 'H' : '\0'; }

void completion_menu(invoice_entry_run* run, invoice_document* document) {
  dbi_beginx();
  const bool entered = document->header.status[0] == '7';
  std::vector<const char*> keys;
  if (entered) keys.push_back("f9_confirm");
  keys.push_back(entered ? "f1_suspend" : "f1_continue");
  fkeys(join_msgs_list(keys), 0);
  if (entered)
    allowkey(fkey::abandon, fkey::accept, 0);
  else
    allowkey(fkey::abandon, 0);
  WRecordSourceLocation("GETKEY", source, __LINE__);
  const int key = getkey(1);
  if (entered) store_hold_flag(document, completion_hold_flag(document->header.status[0], key));
  dbi_unlock(invoice_header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
  dbi_commitx();
  read_invoice_header(document->mode, document->key, true, &document->header, &document->extension);
  const double total = document->totals.net_value;
  if (total != document->counted_value || document->customer_changed) {
    int first_time = document->customer_changed ? 1 : 0;
    oi_customer_balance_credit(&document->header, &document->customer, invoice_customer_handle(),
                               credit(document->mode), &first_time, total, document->counted_value,
                               run->settings.credit.statistical_orders);
    document->counted_value = total;
  }
  if (!document->reprint) last_prices_update_order(document->key);
  show_order_status("main", document->header.status, document->mode, document->header.hold_indicator);
}
