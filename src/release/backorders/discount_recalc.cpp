// The order discounts of an order worked out again through the charge engine.
#include "src/release/backorders/discount_recalc.h"

#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/engine_memory.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/charges/line_discount_calc.h"
#include "src/discounts/charges/manual_disc_schemes.h"
#include "src/discounts/free_lines/free_qty_lines.h"
#include "src/discounts/charges/section_charges.h"

// Rebuilds an order's discounts by running the charge engine over its header as the single entity.
// The stored charges are loaded first, only to carry their schemes into the scheme list; the
// engine then fills the emptied repository list, which is totalled for the result and copied to
// the master rows. Free-of-charge lines come last and need the order context; without one they are
// left alone. The engine lists live for this one call.
double recalc_order_discount(const ophead_rec& header, int decimals, order_ctx* order) {
  LinkedList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  // A missing scheme list is replaced by an empty one, because the stored and manual schemes are
  // added to it below even when nothing else applies.
  LinkedList* schemes = CGBuildSchemeList("op_order_entry", classes);
  if (!schemes) schemes = CGCreateSchemeList();
  LinkedList* repository = CGCreateRepList();
  LinkedList* entities = CGCreateEntityList();
  const std::string order_no = trimmed_right(row_text(header.order_no));

  // Stored discounts keep their schemes, manual ones their rates.
  if (CGRepLoadList(repository, 'Y', classes, "OPORD", order_no.c_str()) > 0) {
    manual_disc_schemes(repository, schemes);
    // The same list goes to the calculation and is then totalled and stored, so the old rows are
    // taken out first.
    CGClearRepList(repository);
  }
  opheadsc_delete(header.order_no, 1);
  cg_entity_rec entry{};
  CGEntityEntry(&entry, "sop_order_header", header.order_no);
  entry.row = static_cast<char*>(CGAlloc(sizeof header, 1));
  std::memcpy(entry.row, &header, sizeof header);
  CGAddEntity(entities, &entry);
  char year[5];
  discount_year_text(year, SysKeyValue("SLYEAR", "00"));
  const std::string period = SysKeyValue("SLPERIOD", "00");
  const std::string currency_type = SysKeyValue("SLCURRTYPE", "00");
  const std::string base_currency = SysKeyValue("BASECURR", "00");
  const std::string date = trimmed_right(row_text(header.price_date));
  const std::string customer = trimmed_right(row_text(header.customer));
  const bool invoice = order && (order->mode & order_mode::direct_invoice);
  const std::string transaction_currency =
      order && order->customer ? trimmed_right(row_text(order->customer->currency)) : std::string();
  const bool calculated =
      CGChargeCalculation(invoice ? "op_invoice_entry" : "op_order_entry", "sop_order_header", "OPORD", entities,
                          classes, schemes, repository, date.c_str(), year, period.c_str(), currency_type.c_str(), 0,
                          customer.c_str(), order_no.c_str(), order_no.c_str(), "O", base_currency.c_str(),
                          transaction_currency.c_str()) != cg_calculation_failed;
  // A calculation that met a failed table fails the document: its stored
  // discounts and free lines stay as they were.
  double discount = header.order_discount;
  if (calculated) {
    const int rounding = SysKeyYes("OPCURECDEC", "00") ? decimals : SysKeyInt("STVALDEC", "00");
    // The sign turns here: charges of 10.00 and 2.50 come back as a discount amount of -12.50.
    discount = -discount_list_total(repository, rounding);
    if (CGRepCopyToMaster(repository, 'Y', classes, "OPORD", order_no.c_str(), 0) < 0)
      document_failed("the discounts of order " + order_no + " could not be stored");
    // New free lines are made only after the deletion of the old ones reports no negative result;
    // otherwise both sets could stand side by side.
    if (order &&
        free_qty_lines_delete(order_no.c_str(), 1, static_cast<int>(order->mode), order->back_order_lines, order) >=
            0) {
      int created = 0;
      free_qty_lines_create(order, order_no.c_str(), header.warehouse, &created, 0, nullptr, nullptr, 1);
    }
  } else {
    document_failed("the discounts of order " + order_no + " could not be calculated");
  }
  // No path returns before this point, so the four lists are freed after a failed calculation too;
  // an early return added above would have to free them itself.
  CGFreeEntityList(entities);
  CGFreeRepList(repository);
  CGFreeSchemeList(schemes);
  CGFreeClassList(classes);
  return discount;
}
