// The screen and print fields of EAN barcodes, singly and by product.
#include <cstdio>

#include "platform/core/output/print.h"
#include "platform/screen/field_input.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/items/ean_codes.h"

namespace {

// The name returned is also the stem of the check digit's field: type 2 gives "stock_ean" here and
// "stock_ean_chk" in ean_fields. Both service types share one name, and a type outside 1 to 6
// still gets a usable string, not null.
const char* field_name(int type) {
  switch (type) {
    case ean_type::receipt: return "receipt_ean";
    case ean_type::stock: return "stock_ean";
    case ean_type::despatch: return "despatch_ean";
    case ean_type::consumer: return "consumer_ean";
    case ean_type::po_service:
    case ean_type::op_service: return "ean";
    default: return "undefined";
  }
}

// Initialisation runs over the set as receipt, despatch, stock, consumer;
// everything else as receipt, stock, despatch, consumer.
constexpr int init_order[4] = {ean_type::receipt, ean_type::despatch, ean_type::stock, ean_type::consumer};

// Walks the array in slot order, and a code sits at slot type - 1, so fields declared through here
// are numbered receipt, stock, despatch, consumer.
template <class Step>
void each(ean_set* set, Step step) {
  for (ean_rec& ean : set->codes) step(ean);
}

}  // namespace

void ean_fields(int* field_no, ean_rec* ean) {
  if (!UsingDA0658()) return;
  const char* name = field_name(ean->type);
  char check_name[40];
  std::snprintf(check_name, sizeof check_name, "%-s_chk", name);
  // Two numbers are taken per code, and *field_no comes in as the last one used: from 10, the code
  // becomes 11, its check digit 12, and 12 is handed back.
  if (ean->screen) {
    AccessScreen(ean->attribute, nullptr, nullptr, ++*field_no, name, 0, ean->code, "S13", 0, 0);
    AccessScreen(ean->attribute, nullptr, nullptr, ++*field_no, check_name, 0, ean->check_digit, "S1", 0, 0);
  } else {
    usefield(++*field_no, name, 0, ean->code, "");
    usefield(++*field_no, check_name, 0, ean->check_digit, "");
  }
  // This is the number of the check digit's field; the code's own field is one lower.
  ean->field_no = *field_no;
}

void ean_set_init(const char* warehouse, const char* product, ean_set* set) {
  // The slot follows from the type, not from the loop position, so despatch (3) fills slot 2
  // before stock (2) fills slot 1.
  for (int type : init_order) ean_init(type, warehouse, product, &set->codes[type - 1]);
  // Every set starts as print fields with attribute 0, so ean_set_attribute and ean_set_mode have
  // to come after this call, and before ean_set_fields.
  each(set, [](ean_rec& ean) {
    ean.attribute = 0;
    ean.screen = 0;
  });
}

void ean_set_attribute(ean_set* set, int value) {
  each(set, [value](ean_rec& ean) { ean.attribute = value; });
}

void ean_set_mode(ean_set* set, int value) {
  each(set, [value](ean_rec& ean) { ean.screen = value; });
}

void ean_set_read(int lock, ean_set* set) {
  each(set, [lock](ean_rec& ean) { ean_read(lock, &ean); });
}

void ean_set_save(ean_set* set) {
  each(set, [](ean_rec& ean) { ean_save(&ean); });
}

void ean_set_delete(ean_set* set) {
  each(set, [](ean_rec& ean) { ean_delete(&ean); });
}

void ean_set_fields(int* field_no, ean_set* set) {
  each(set, [field_no](ean_rec& ean) { ean_fields(field_no, &ean); });
}

int ean_set_field_no(const ean_set* set, int type) {
  // Service types 5 and 6 have no slot in a set; the test keeps the index within 0 to 3, and 0
  // means no field.
  if (type < ean_type::receipt || type > ean_type::consumer) return 0;
  return set->codes[type - 1].field_no;
}

void ean_print_one(int* field_no, int type, const char* warehouse, const char* product, ean_rec* ean) {
  if (!UsingDA0658()) return;
  ean_init(type, warehouse, product, ean);
  // A missing code leaves *field_no as it was, so the caller's numbering has no gap.
  if (ean_read(0, ean)) ean_fields(field_no, ean);
}

void ean_print_set(int* field_no, const char* warehouse, const char* product, ean_set* set) {
  if (!UsingDA0658()) return;
  ean_set_init(warehouse, product, set);
  ean_set_read(0, set);
  ean_set_fields(field_no, set);
}

void product_ean_fields(int* field_no, const char* warehouse, const char* product) {
  // Static because the fields are declared on these buffers and printed later, after this function
  // has returned; a second call before printing would replace the first line's codes.
  static ean_set line_codes{};
  ean_print_set(field_no, warehouse, product, &line_codes);
}

void service_ean_fields(int* field_no, int type, const char* warehouse, const char* service) {
  static ean_rec line_code{};
  ean_print_one(field_no, type, warehouse, service, &line_code);
}
