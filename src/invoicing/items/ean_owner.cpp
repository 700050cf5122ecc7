// The item that owns an EAN code, read for display with two of its texts.
#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/items/ean_codes.h"
#include "src/purchasing/purchase_service_table.h"
#include "src/stock/rows/stock_key.h"

namespace {

constexpr int ean_owner_instance = 2;
constexpr int ean_owner_stock_file = 8;
constexpr int ean_owner_stockxpg_file = 480;  // the extension that holds the consumer unit

// The owner's two texts, kept until the next look-up.
struct EanOwnerTexts {
  std::string first;
  std::string second;
};

EanOwnerTexts& ean_owner_texts() {
  static EanOwnerTexts texts;
  return texts;
}

// -1 read, 0 no such row, 1 the read failed.
int ean_owner_outcome(bool read) {
  // The status code is looked at only after a failed read, and straight after it, before another
  // file call can replace it.
  if (read) return -1;
  return dbstatus::no_row(*Geterrcode()) ? 0 : 1;
}

// The pointers first and second lead into *row, which is empty until the read fills it, so they
// are turned into text only on outcome -1. The widths travel along because a bare pointer no
// longer carries its field's size.
int ean_owner_service(int file, const std::string& service, void* row, const char* first, const char* second,
                      int first_width, int second_width) {
  char key[121];
  // Services are keyed by the 20-character code alone; the warehouse in the EAN key plays no part.
  std::snprintf(key, sizeof key, "%-20.20s", service.c_str());
  const int outcome = ean_owner_outcome(FileRead(file, ean_owner_instance, "D", 1, key, 0, row, 0) != 0);
  if (outcome == -1) ean_owner_texts() = {field_text(first, first_width), field_text(second, second_width)};
  return outcome;
}

int ean_owner_stock(int type, const std::string& warehouse, const std::string& product) {
  stock_rec stock{};
  stock_xstruct extension{};
  char key[121];
  set_stock_key(key, warehouse.c_str(), product.c_str());
  // The extension file is chosen before the read, since the one FileReadx call fills both the
  // stock row and its extension.
  FXSelect(ean_owner_stock_file, ean_owner_stockxpg_file);
  const int outcome = ean_owner_outcome(FileReadx(ean_owner_stock_file, ean_owner_instance, -1, "D", 1, key, 0,
                                                  &stock, &extension, 0, 0, sizeof extension) != 0);
  // The texts can stay untouched here because ean_owner blanked them before calling.
  if (outcome != -1) return outcome;
  // Every unit of handling but the consumer unit shows the selling unit; the
  // consumer unit shows the item's description.
  const std::string first = type == ean_type::consumer
                                ? field_text(stock.description, sizeof stock.description)
                                : field_text(stock.selling_unit, sizeof stock.selling_unit);
  ean_owner_texts() = {first, field_text(extension.consumer_unit, sizeof extension.consumer_unit)};
  return -1;
}

}  // namespace

int ean_owner(const char* key) {
  // Cleared ahead of every exit, so a switched-off feature, an unknown type or a failed read
  // cannot leave the previous owner's texts showing.
  ean_owner_texts() = {};
  if (!UsingDA0658()) return 0;
  char padded[32];
  // Padding to exactly 23 characters makes the fixed cuts below valid for a short or null key;
  // substr throws when its start lies beyond the end. "201BOLT" gives type 2, warehouse "01" and
  // product "BOLT" padded to 20.
  std::snprintf(padded, sizeof padded, "%-23.23s", key ? key : "");
  const std::string item = padded;
  // A blank key gives ' ' - '0' = -16, which falls to the default case and answers 0.
  const int type = item[0] - '0';
  const std::string warehouse = item.substr(1, 2), product = item.substr(3);
  switch (type) {
    case ean_type::po_service: {
      // The row lives only in this block; that is enough because the texts are copied into strings
      // before the call returns.
      poserv_rec row{};
      return ean_owner_service(poserv_file, product, &row, row.description, row.unit, sizeof row.description,
                               sizeof row.unit);
    }
    case ean_type::op_service: {
      opserv_rec row{};
      return ean_owner_service(opserv_file, product, &row, row.description, row.unit, sizeof row.description,
                               sizeof row.unit);
    }
    case ean_type::receipt:
    case ean_type::stock:
    case ean_type::despatch:
    case ean_type::consumer: return ean_owner_stock(type, warehouse, product);
    default: return 0;
  }
}

// The pointer belongs to the stored string and is never null, but the next ean_owner call may
// invalidate it, so a caller that needs the text longer must copy it.
const char* ean_owner_text1() { return ean_owner_texts().first.c_str(); }
const char* ean_owner_text2() { return ean_owner_texts().second.c_str(); }
