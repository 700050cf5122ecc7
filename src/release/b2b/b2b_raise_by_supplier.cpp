// Back-to-back purchase orders of a sales order, one per supplier.
#include "src/release/b2b/b2b_raise_by_supplier.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/release/b2b/b2b_po_headers.h"
#include "src/release/b2b/b2b_po_lines.h"
#include "src/release/b2b/locked_read.h"
#include "src/release/b2b/topo_settings.h"
#include "src/release/order_links.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/order_line_walk.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

std::string b2b_raise_by_supplier_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// The purchase order of one supplier in this run and the buyer who
// authorises it, while all its lines agree.
struct supplier_order {
  std::string number;
  std::string authoriser;
  bool same_authoriser = true;
  plsupp_rec supplier{};
  pohead_rec header{};
};

struct comment_line {
  std::string code;
  std::string text;
};

// The buyer of the order follows its lines: a blank one takes the line's,
// two different ones leave the order without.
void follow_authoriser(supplier_order& entry, const std::string& line_authoriser) {
  if (!entry.same_authoriser) return;
  const std::string line = trimmed_right(line_authoriser);
  if (trimmed_right(entry.authoriser).empty())
    entry.authoriser = line_authoriser;
  else if (!line.empty() && line != trimmed_right(entry.authoriser))
    entry.same_authoriser = false;
}

// Comments of the run and the authoriser onto each purchase order, under the
// header's lock.
void finish_orders(const std::map<std::string, supplier_order>& orders, const std::vector<comment_line>& comments) {
  for (const auto& [supplier, entry] : orders) {
    pohead_rec header{};
    if (!read_locked_telling(pohead_file, entry.number, &header, "po_locked", entry.number.c_str())) continue;
    for (const comment_line& comment : comments)
      add_po_comment_line(entry.number.c_str(), comment.text.c_str(), comment.code.c_str());
    bool rewritten = true;
    if (entry.same_authoriser) {
      std::snprintf(header.authoriser, sizeof header.authoriser, "%-8.8s", entry.authoriser.c_str());
      rewritten = FileRewrite(pohead_file, 2, &header) != 0;
    }
    FileUnlock(pohead_file, 2);
    if (!rewritten) tell_after_transaction("po_authoriser_not_written", entry.number.c_str(), dbi_error_text(), 0);
  }
}

// Whether the sales line is linked already. A link that cannot be read is
// told and counts as one: nothing is bought twice for a line.
bool linked(const char* key) {
  if (has_b2b_link(key, 1)) return true;
  if (*Geterrcode() >= 0 || no_row_of(optopo_file, 1)) return false;
  tell_after_transaction("b2b_link_unreadable", trimmed_right(key).c_str(), dbi_error_text(), 0);
  return true;
}

}  // namespace

bool code_in_list(const std::string& list, const std::string& code) {
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = list.find_first_of(" ,", at);
    const std::string item = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!item.empty() && item == code) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

void b2b_line_defaults(const ophead_rec& order, const char* default_date) {
  const bool ship_dates = SysKeyYes("OPSHIPDATE", "10") != 0;
  for (const std::string& key : order_line_keys(b2b_raise_by_supplier_text(order.order_no, 10).c_str())) {
    opdet_rec line{};
    if (!read_locked_telling(opdet_file, key, &line, "record_locked", key.c_str())) continue;
    if (b2b_line(line)) {
      if (!ship_dates)
        std::snprintf(line.crsd, sizeof line.crsd, "%8s", "");
      else if (blank(line.crsd, sizeof line.crsd))
        std::snprintf(line.crsd, sizeof line.crsd, "%.8s", default_date);
      if (blank(line.bundle_text, sizeof line.bundle_text)) {
        char stock_key[121] = {};
        set_stock_key(stock_key, line.warehouse, line.product);
        stock_rec stock{};
        if (FileRead(stock_file, 1, "D", 1, stock_key, 0, &stock, 0))
          std::snprintf(line.bundle_text, sizeof line.bundle_text, "%s", stock_default_supplier(&stock));
      }
      if (!FileRewrite(opdet_file, 2, &line)) {
        FileUnlock(opdet_file, 2);
        tell_after_transaction("b2b_line_not_written", key.c_str(), dbi_error_text(), 0);
        continue;
      }
    }
    FileUnlock(opdet_file, 2);
  }
}

int b2b_raise_by_supplier(const ophead_rec& order, const char* include_in_mrp) {
  const topo_settings& settings = newtopo_settings();
  std::map<std::string, supplier_order> orders;
  std::vector<comment_line> comments;
  const std::string required = b2b_raise_by_supplier_text(order.date_required, 8);
  int raised = 0;
  popup(fmsg("check_for_b2b", 0));
  for (const std::string& key_text : order_line_keys(b2b_raise_by_supplier_text(order.order_no, 10).c_str())) {
    // A document already failed will be rolled back: raising more lines in
    // it would only wait on their rows and tell failures of its own.
    if (dbi_failedx()) break;
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    opdet_rec line{};
    if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0)) continue;
    if (line.line_type[0] == opdet_line_type::comment) {
      const std::string code = trimmed_right(b2b_raise_by_supplier_text(line.warehouse, 3));
      if (code == "dd" || code_in_list(settings.copied_comment_codes, code))
        comments.push_back({b2b_raise_by_supplier_text(line.warehouse, 3), b2b_raise_by_supplier_text(line.description2, 40)});
      continue;
    }
    if (!b2b_line(line) || linked(key)) continue;
    char supplier_code[9];
    std::snprintf(supplier_code, sizeof supplier_code, "%-8.8s", line.bundle_text);
    auto entry = orders.find(supplier_code);
    if (entry == orders.end()) {
      popup(fmsg("creating_btbs", 0));
      supplier_order made;
      const int created = b2b_po_header_create(supplier_code, required.c_str(), &made.header, &made.supplier, order,
                                               settings.order_address, include_in_mrp);
      if (created == 2) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.2s %s", line.warehouse, trimmed_right(b2b_raise_by_supplier_text(line.product, 20)).c_str());
        tell_after_transaction("supplier_invalid", shown, 0);
      }
      if (created != 1) continue;
      made.number = b2b_raise_by_supplier_text(made.header.order_no, 10);
      entry = orders.emplace(supplier_code, made).first;
      ++raised;
    }
    const std::string ship_date = b2b_raise_by_supplier_text(line.crsd, 8);
    podet_rec purchase_line{};
    char authoriser[9] = {};
    // A line whose purchase line could not be made for want of its stock
    // row (held, unreadable) or of a write gets no link: it is raised again
    // at the next completion. A stock item not on file has nothing to buy
    // and is linked to no purchase line.
    if (!b2b_po_line_create(entry->second.number.c_str(), ship_date.c_str(), line, entry->second.supplier,
                            &entry->second.header, &purchase_line, authoriser))
      continue;
    if (settings.buyer_authorisation == 'A') follow_authoriser(entry->second, authoriser);
    char purchase_key[15];
    std::snprintf(purchase_key, sizeof purchase_key, "%.14s", purchase_line.order_no);
    if (write_b2b_link(key, 1, key, purchase_key, ship_date.c_str(), "", "N") != -1)
      tell_after_transaction("b2b_link_not_written", trimmed_right(key).c_str(), dbi_error_text(), 0);
  }
  if (!dbi_failedx()) finish_orders(orders, comments);
  popdown();
  return raised;
}
