// The stored totals of an order that a back order divides.
#include "src/release/backorders/back_order_totals.h"

#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/syskeys.h"

void back_order_header_totals(ophead_rec* header, ophead_xstruct* header_ext, int opdet, int decimals,
                              const opheadl_rec* legal_paper) {
  currency_ctx currency{};
  currency.value_decimals = decimals;
  currency.stock_value_decimals = SysKeyInt("STVALDEC", "10");
  currency.stock_qty_decimals = SysKeyInt("STQTYDEC", "10");
  // The line tax sets its price basis in the tax details: a copy of its own.
  opheadl_rec tax_details = legal_paper ? *legal_paper : opheadl_rec{};
  order_totals totals{};
  int lines = 0, open_lines = 0, back_lines = 0;
  // Totals of only some lines, or without the customer's currency, are not
  // the order's: the back order's document fails rather than store them.
  if (!oi_sum_order_lines(header, 0, &totals, header->order_no, opdet, &lines, &open_lines, &back_lines, &currency,
                          &tax_details, header_ext) ||
      !oi_totals_into_header(header, &totals))
    document_failed("order totals not counted");
}
