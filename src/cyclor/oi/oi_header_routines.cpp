// Routines of the order and invoice entry header steps.
#include "src/cyclor/oi/oi_header_routines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/common/browses/customer_browse.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/sales_description.h"

namespace {

constexpr int read_instance = 1;
constexpr int update_instance = 2;

// The acceptance address: five lines of 33 bytes from oa_address, the fifth
// ending where the postcode column starts.
constexpr std::size_t address_line_size = 33;
constexpr std::size_t address_lines = 5;
static_assert(offsetof(ophead_xstruct, postcode) - offsetof(ophead_xstruct, oa_address) ==
              address_line_size * address_lines);

char* address_line(ophead_xstruct* ext, std::size_t index) {
  return reinterpret_cast<char*>(ext) + offsetof(ophead_xstruct, oa_address) + index * address_line_size;
}

// Walks the order's lines in key order on an instance of opdet.m; the
// visitor gets each line (read with the lock flag) and answers false to stop.
// False when a line could not be read or was held (the open transaction is
// then marked failed).
template <class Visit>
bool walk_order_lines(const char* order_key, int instance, int lock, Visit visit) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.15s", order_key);
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_key);
  if (!FileFindKey(opdet_file, instance, "D", 1, key) && !row_read(*Geterrcode(), "order lines")) return false;
  for (;;) {
    // The next row is found without lock: after the order's last line it is
    // another order's, which its user may hold. Only the order's own lines
    // are read again with the lock.
    opdet_rec line{};
    if (!FileRead(opdet_file, instance, "N", 1, key, 0, &line, 0)) return row_read(*Geterrcode(), "order line");
    if (std::strncmp(line.order_no, order, 10) != 0) return true;
    if (lock) {
      std::snprintf(key, sizeof key, "%s", opdet_key_of(line).c_str());
      if (!FileRead(opdet_file, instance, "D", 1, key, lock, &line, 0)) return row_read(*Geterrcode(), "order line");
    }
    if (!visit(line)) return true;
  }
}

int kept_despatched_answer = 0;

void show_customer(const ophead_rec& header) {
  putfield("main", "customer_number", row_text(header.customer).data(), "cust_alpha",
           std::string(row_text(header.cust_alpha)).c_str(), 0);
}

}  // namespace

void oi_company_address(ophead_xstruct* header_ext) {
  for (std::size_t i = 0; i < address_lines; ++i) {
    const std::string name = "COMPADDR" + std::to_string(i + 1);
    std::snprintf(address_line(header_ext, i), address_line_size, "%.32s", SysKeyValue(name.c_str(), "10"));
  }
  const std::string acceptance = trimmed_right(SysKeyValue("OPORDACC", "10"));
  if (acceptance.empty()) return;
  const std::string code = acceptance.substr(0, acceptance.size() - 1);
  set_row_text(header_ext->order_acceptance, code.substr(0, sizeof header_ext->order_acceptance - 1));
  set_row_text(header_ext->ord_acc_in_city, acceptance.substr(acceptance.size() - 1));
}

int oi_customer_pick(int* chosen_flag, const void*, ophead_rec* header, int header_handle, int browse_mode,
                     slcust_rec* customer, int restore, const ophead_rec* saved_header, opheadl_rec* header_lp) {
  *chosen_flag = -1;
  const std::string kept_alpha(row_text(header->cust_alpha));
  char code[sizeof header->customer];
  std::snprintf(code, sizeof code, "%s", header->customer);
  // Browse mode 1 starts in alpha order, any other in code order.
  if (customer_browse(FileHandle(slcust_file_no, 1), code, fmsg("customers", 0), browse_mode == 1 ? 1 : 2, 0, "", 0, 0, 0,
                      customer)) {
    set_row_text(header->customer, code);
    if (trimmed_right(code).empty()) {
      set_row_text(header->cust_alpha, "");
      return 0;
    }
    if (!trimmed_right(kept_alpha).empty())
      set_row_text(header->cust_alpha, kept_alpha);
    else
      set_row_text(header->cust_alpha, std::string(customer->alpha, strnlen(customer->alpha, 8)));
    show_customer(*header);
    return 1;
  }
  if (restore == -1) {
    std::memcpy(header->order_no, saved_header->order_no, sizeof header->order_no);
    char key[121];
    std::snprintf(key, sizeof key, "%s", header->order_no);
    row_read(ARead(header_handle, 1, key, 1, 0, header, sizeof *header), "order header");
    lp_read(1, 0, key, 0, header_lp, lp_record::order_header);
    show_customer(*header);
    for (int i = 0; i < 5; ++i) putarray("main", "address", i + 1, header->address[i], 0);
  } else {
    set_row_text(header->customer, "        ");
    for (int i = 0; i < 5; ++i) putarray("main", "address", i + 1, "", 0);
  }
  return 0;
}

int oi_line_kind_d_or_p(const char* order_key) {
  kept_despatched_answer = 0;
  const bool walked = walk_order_lines(order_key, read_instance, 0, [](const opdet_rec& line) {
    opdetl_rec lp{};
    char key[16];
    std::snprintf(key, sizeof key, "%s", opdet_key_of(line).c_str());
    lp_read(1, 0, key, 0, &lp, lp_record::order_line);
    if (opdet_despatched(line)) {
      kept_despatched_answer = -1;
      return false;
    }
    return true;
  });
  // Lines that could not be read may hold a despatched one.
  if (!walked) kept_despatched_answer = -1;
  return kept_despatched_answer;
}

int oi_line_kind_d_or_p_last() { return kept_despatched_answer; }

bool oi_order_has_despatched_line(const ophead_rec& header) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", header.order_no);
  return oi_line_kind_d_or_p(key) != 0;
}

void oi_lines_set_reference(const ophead_rec* header, const char* reference) {
  walk_order_lines(header->order_no, update_instance, 1, [&](opdet_rec& line) {
    opdetl_rec lp{};
    char key[16];
    std::snprintf(key, sizeof key, "%s", opdet_key_of(line).c_str());
    const bool has_lp = lp_read(1, 1, key, 1, &lp, lp_record::order_line) != 0;
    std::snprintf(line.dt_vehicle_ref, sizeof line.dt_vehicle_ref, "%.11s", reference ? reference : "");
    if (!row_changed(file_status(FileRewrite(opdet_file, update_instance, &line)), "order line")) return false;
    if (has_lp) lp_write(lp_write_rewrite, 1, &lp, lp_record::order_line);
    return true;
  });
}

int oi_customer_price_exists(const ophead_rec* header, const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s%-22.22s%-8.8s", header->price_list, product ? product : "",
                header->customer);
  price_list_rec row{};
  if (FileRead(oplist_file_no, read_instance, "D", 1, key, 0, &row, 0)) return 1;
  // A price row that cannot be read is no "no price of their own": the
  // line would be repriced over the customer's price, so the document in
  // hand is failed.
  row_read(*Geterrcode(), "customer price");
  return 0;
}

int oi_sales_desc_product(const char* sales_type, char* warehouse, char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", sales_type ? sales_type : "");
  stsdescl_rec row{};
  if (!FileRead(stsdescl_file, read_instance, "D", 1, key, 0, &row, 0)) return 0;
  std::snprintf(warehouse, 3, "%.2s", row.warehouse);
  std::snprintf(product, 21, "%.20s", row.product);
  return -1;
}

void oi_sales_desc_pick(opdet_rec* line, char* sales_type) {
  const std::string code =
      sales_type && !trimmed_right(sales_type).empty() ? std::string(sales_type) : std::string(row_text(line->product));
  char chosen[sales_type_width + 1];
  std::snprintf(chosen, sizeof chosen, "%s", trimmed_right(code).c_str());
  if (!sales_desc_browse(chosen)) return;
  set_row_text(line->warehouse, "");
  set_row_text(line->product, chosen);
  if (sales_type) std::snprintf(sales_type, sales_type_width + 1, "%s", chosen);
  char warehouse[3], product[21];
  if (!oi_sales_desc_product(chosen, warehouse, product)) return;
  char key[121];
  set_stock_key(key, warehouse, product);
  stock_rec stock{};
  if (FileRead(stock_file, read_instance, "D", 1, key, 0, &stock, 0))
    set_row_text(line->description, std::string(stock.description, strnlen(stock.description, 20)));
  else if (row_read(*Geterrcode(), "stock row"))  // one that cannot be read keeps the description
    set_row_text(line->description, "");
}
