// Legal-paper fields of a payment letter: the order's legal-paper record and
// the operation code that its transit and use codes name.
#include "src/cheques/letters/letter_legal_paper.h"

#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cyclor/rows/order_header.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// Collects the named legal-paper values for one letter from three sources: the letter's sequence,
// the payment methods of customer and order, and two legal-paper records. The order's record must
// be read first, because its codes form the key of the operation record. Names and values are
// returned as pairs, with the texts copied into strings, so nothing points into the local rows
// afterwards.
std::vector<std::pair<const char*, std::string>> letter_legal_paper_fields(
    const letter_rec& letter, const ophead_rec& header, const ophead_xstruct& header_ext,
    const slcust_rec& customer, const slcust_xstruct& customer_ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", header.order_no);
  opheadl_rec order{};
  lp_read(1, 1, key, 0, &order, lp_record::order_header);
  // The key buffer is used again, now with one character of transit code and two of use code,
  // padded: "A" and "1" give "A1 ".
  std::snprintf(key, sizeof key, "%-1.1s%-2.2s", order.transit_code, order.use_code);
  ceopcod_rec operation{};
  lp_read(1, 1, key, 0, &operation, lp_record::operation_code);
  char customer_method[8] = "", order_method[8] = "";
  customer_pay_method(customer_method, customer, customer_ext);
  header_pay_method(order_method, header, header_ext);
  return {{"no_in_series_lp", field_text_untrimmed(letter.sequence)},
          {"cust_pay_meth_lp", customer_method},
          {"ord_pay_meth_lp", order_method},
          {"transit_code_lp", field_text_untrimmed(order.transit_code)},
          {"use_code_lp", field_text_untrimmed(order.use_code)},
          {"mode_of_tran_lp", field_text_untrimmed(order.mode_of_tran)},
          {"del_state_lp", field_text_untrimmed(order.del_state)},
          {"nature_of_op_lp", field_text_untrimmed(operation.nature_of_op)},
          {"desc_of_op_lp", field_text_untrimmed(operation.description)}};
}
