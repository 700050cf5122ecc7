// The EC row of a document line: its defaults, its silent creation and the
// way into the line's form.
#include "src/tax/ec/details/ec_line_details.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_table.h"
#include "src/tax/ec/ec_item_states.h"
#include "src/tax/ec/ec_line_screen.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// The purchase-order line's own weight from podet.m, opened by path for the
// read; 0 when the line is not there. A read that failed rather than found
// no line is told as a failed step of the document (the 0 is no weight).
double po_line_own_weight(const char* po_line) {
  char path[4096];
  evalpath(path, ec_settings.po_dir, "podet.m");
  int handle = -1;
  if (AOpen(path, nullptr, 0, &handle, 0, 0) < 0 || handle < 0) return 0;
  char key[121];
  // The key is the first 14 characters of the line, left-justified and padded with spaces: "PO123"
  // becomes "PO123" and nine spaces. The exact read needs that fixed width.
  std::snprintf(key, sizeof key, "%-14.14s", po_line);
  podet_rec line{};
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &line, sizeof line);
  // Closed before the status is looked at, so that neither way out leaves the handle open.
  dbi_close(handle, 0);
  if (status < 0) {
    row_read(status, "purchase-order line of podet.m");
    return 0;
  }
  return vemoround(line.weight, ec_kg_decimals(), 0);
}

bool is_line_kind(int kind) {
  return kind == ec_kind::order_line || kind == ec_kind::invoice_line || kind == ec_kind::purchase_invoice_line;
}

// Our state, the weights and the item fields of a line, from its item.
void fill_from_item(opdete_rec& row, const ec_line_request& request, bool new_row) {
  // Zeroed first, so that an item that is not found leaves empty texts and zero weights to copy
  // rather than stray bytes.
  stocke_rec item{};
  char our_state[4] = {};
  const int found = ec_item_ssd_state(&item, our_state, request.item_key, request.item_kind);
  double weight = 0, units = 0;
  // The weights are worked out only where they will be stored. Refilling a stored sales order line
  // skips them, because ec_detail_item_fill writes weights on purchase invoice lines alone and the
  // order line keeps the weight it has.
  if (new_row || request.line_kind == ec_kind::purchase_invoice_line)
    ec_line_weights(&weight, &units, request.unit_weight, item, found, request.line_kind, request.po_line);
  // A refill touches the item-derived fields only; the indicator, terms, nature and mode of
  // transport already in the stored row stay as they are.
  if (!new_row) {
    ec_detail_item_fill(&row, request.line_kind, item, our_state, weight, units);
    return;
  }
  slcuste_rec party{};
  const bool supplier = request.line_kind == ec_kind::purchase_invoice_line;
  ec_cust_supp_read(request.party, &party, supplier ? 1 : 0, request.company);
  ec_detail_defaults(&row, request.line_kind, party, item, our_state, weight, units);
  // This must follow ec_detail_defaults, which has just put the item's weight in the row. The
  // caller's weight replaces it unrounded; the supplementary units remain the item's.
  if (request.line_kind == ec_kind::order_line && ec_weight_from_stock()) row.weight = request.unit_weight;
}

}  // namespace

void ec_line_weights(double* weight, double* units, double caller_weight, const stocke_rec& item, int item_found,
                     int line_kind, const char* po_line) {
  *weight = *units = 0;
  // A sales order line settles its weights here and ignores a purchase-order line. The item wins
  // even when its weight is 0; the caller's weight counts only when no item was found, and then
  // the units stay 0.
  if (line_kind == ec_kind::order_line) {
    if (item_found) {
      *weight = item.weight;
      *units = item.su_scalar;
    } else {
      *weight = vemoround(caller_weight, ec_kg_decimals(), 0);
    }
    return;
  }
  // A purchase-order line that is given decides alone. When it has no EC row and the stock weight
  // is not in use, both values stay 0; the item's weight is not tried instead.
  if (po_line && !trimmed_right(po_line).empty()) {
    podete_rec order_line{};
    // The order line's EC row gives both values. Its own weight from podet.m, the second choice,
    // gives no units, so these stay 0.
    if (ec_po_line_read(po_line, nullptr, nullptr, &order_line)) {
      *weight = order_line.weight;
      *units = order_line.supp_units;
    } else if (ec_weight_from_stock()) {
      *weight = po_line_own_weight(po_line);
    }
    return;
  }
  if (item_found) {
    *weight = item.weight;
    *units = item.su_scalar;
  }
}

void ec_detail_defaults(opdete_rec* row, int line_kind, const slcuste_rec& party, const stocke_rec& item,
                        const char* our_state, double weight, double units) {
  ec_set(row->stat_ind, ec_text(item.stat_ind));
  if (line_kind == ec_kind::order_line) ec_set(row->process_ind, ec_text(item.process_ind));
  ec_set(row->deliv_terms, ec_text(party.deliv_terms));
  ec_set(row->nat_of_tranac, ec_text(party.nat_of_tranac));
  ec_set(row->mode_of_transp, ec_text(party.mode_of_transp));
  if (line_kind == ec_kind::purchase_invoice_line) ec_set(row->client_ssd_state, ec_text(party.party_state));
  // Set here because ec_detail_item_fill leaves a sales order line's weights alone. A new row thus
  // gets them once, and a later refill cannot overwrite what was typed.
  if (line_kind == ec_kind::order_line) {
    row->weight = weight;
    row->supp_units = units;
  }
  ec_detail_item_fill(row, line_kind, item, our_state, weight, units);
}

void ec_detail_item_fill(opdete_rec* row, int line_kind, const stocke_rec& item, const char* our_state,
                         double weight, double units) {
  ec_set(row->commodity_code, ec_text(item.commodity_code));
  ec_set(row->country_of_origin, ec_text(item.country_of_origin));
  ec_set(row->our_ssd_state, our_state ? our_state : "");
  if (line_kind == ec_kind::purchase_invoice_line) {
    row->weight = weight;
    row->supp_units = units;
  }
  // The mark is set even when the item was not found and the fields were filled with blanks. Once
  // such a row is written, ec_detail_update does not refill it.
  row->item_filled[0] = '1';
}

int ec_detail_update(const char* line_key, const char* party, const char* item_key, int item_kind, char* vat_code,
                     int line_kind, int mode, int value_decimals, int base_decimals, double exchange_rate,
                     double unit_weight, int handle, int handle_given, const char* company, int arrival,
                     const char* po_line) {
  // An unknown line kind stops here, before a table is chosen by it. The request below turns null
  // texts into empty ones, so the helpers need no null checks of their own; the VAT code pointer
  // goes through as it is.
  if (!ec_in_use() || !is_line_kind(line_kind)) return 0;
  const ec_line_request request{line_kind, party ? party : "", item_key ? item_key : "", item_kind,
                                company ? company : "", unit_weight, po_line ? po_line : "", vat_code,
                                value_decimals, base_decimals, exchange_rate, arrival};
  int table = handle;
  if (!handle_given) ec_detail_handle(&table, line_kind);
  opdete_rec row{};
  const bool stored = ec_detail_read(line_key, &row, line_kind, table, 1) != 0;
  // A row that cannot be read is neither shown as the defaults nor saved
  // new over the stored one.
  if (!stored && mode != 1 && ec_row_unreadable(line_key)) return 0;
  if (mode == 0 || mode == 1) {
    const bool item_line = line_kind != ec_kind::invoice_line;
    // Example: a sales order line without a row gets its padded key and the full defaults. Mode 1
    // then writes it with "W" and ends; mode 0 carries it unwritten to the form, and F1 there
    // leaves nothing behind.
    if (!stored) {
      row = opdete_rec{};
      char key[32];
      std::snprintf(key, sizeof key, "%-30.30s", line_key ? line_key : "");
      std::memcpy(row.line_key, key, sizeof row.line_key);
      if (item_line)
        fill_from_item(row, request, true);
      else
        ec_set(row.stat_ind, "Y");
      if (mode == 1) ec_detail_write(&row, "W", line_kind, table, 1);
    } else if (item_line && row.item_filled[0] != '1') {
      fill_from_item(row, request, false);
      if (mode == 1) ec_detail_write(&row, "R", line_kind, table, 1);
    }
    if (mode == 1) return -1;
  }
  // The stored flag goes along because the form may hold a row that exists only in memory. In mode
  // 2 a missing row arrives zeroed, without defaults.
  return ec_detail_screen(request, mode, row, stored, table);
}
