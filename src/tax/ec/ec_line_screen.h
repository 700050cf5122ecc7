// The form of a document line's EC details ("ec_transaction_det"; a sales
// invoice line's two fields on the invoice screen "ec_sl_inv_detail"): its
// labels, fields, display, edit steps, checks and look-ups.
#pragma once

#include <string>
#include <vector>

#include "platform/screen/screen_args.h"
#include "src/tax/ec/ec_rows.h"

// What the caller of ec_detail_update asked for.
struct ec_line_request {
  int line_kind;
  const char* party;
  const char* item_key;
  int item_kind;
  const char* company;
  double unit_weight;
  const char* po_line;
  char* vat_code;          // may be null
  int value_decimals;
  int base_decimals;
  double exchange_rate;
  int arrival;
};

// The numbers of the fields in the input list (0 when not declared).
struct ec_line_fields {
  int stat_ind, vat_code, client_ssd_state, process_ind, our_ssd_state, commodity_code, weight, units,
      deliv_terms, nat_of_tranac, mode_of_transp, country_of_origin, process_value, gfp_warehouse, gfp_item;
};

// One line's form while it is shown or edited.
struct ec_line_form {
  ec_line_form(const ec_line_request& line, opdete_rec& shown, bool on_file, int handle)
      : request(line), row(shown), stored(on_file), table(handle) {}

  const ec_line_request& request;
  opdete_rec& row;
  bool stored;             // the row was on file before
  int table;
  int element = 1;         // the sales invoice line's element of the invoice screen
  char vat_code[4] = {};
  char weight_text[32] = {}, units_text[32] = {}, value_text[32] = {};
  char weight_format[8] = {}, units_format[8] = {}, value_format[8] = {};
  std::vector<screen_detail::Arg> input;  // the declared fields
  ec_line_fields numbers{};
  int start = 1;
  int result = 0;          // -1 once saved
};

// The screen of ec_detail_update in mode 0 (edit) or any other (show).
int ec_detail_screen(const ec_line_request& request, int mode, opdete_rec& row, bool stored, int table);

// The form's labels: our statistical state as despatch (sales order lines
// without the arrival flag) or arrival state, the extra value as process
// value or statistical adjustment, and the purchase or sales fields' captions.
void ec_detail_form_setup(int line_kind, int arrival);
// The label text of our statistical state on the line.
const char* ec_our_state_label(int line_kind, int arrival);
void ec_detail_fields(ec_line_form& form);
void ec_detail_show(ec_line_form& form);
// One input of the edit: nonzero to go on, 0 once saved (F9) or left (F1).
int ec_detail_edit_step(ec_line_form& form);
// The checks of F9: -1 passes; 0 with its pop-up and form.start set.
int ec_detail_validate(ec_line_form& form);
// F2, F3, F4 on the current field.
void ec_detail_lookup(ec_line_form& form, int key);
// F8: the EC details of the goods for processing copied into the line.
void ec_gfp_copy_apply(ec_line_form& form);
