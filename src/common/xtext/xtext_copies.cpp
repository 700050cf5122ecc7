// Copies of extended texts, default texts of orders and their deletion.
#include "src/common/xtext/xtext_copies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/screen/popups.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/common/xtext/order_texts.h"

namespace {

constexpr int lines_a_page = 10;
constexpr int highest_page = 100;

// Copies the old owner's text of one type as the new owner's of another.
void copy_owner_texts(int from_type, const char* old_owner, int to_type, const char* new_owner) {
  LinkedList list{};
  xtext_list_create(&list);
  TransactionScope together;
  if (xtext_load(from_type, &list, old_owner, nullptr) >= 0 && xtext_write_list(to_type, &list, new_owner, false))
    together.commit();
  list_free(&list);
}

// Every line text of the old order as the new order's, the line part of
// each key kept and the line numbers running on across the order.
void copy_order_line_texts(const char* new_order, const char* old_order) {
  char key[121];
  // Line texts are kept under their line keys, the order number
  // left-aligned in its 10 characters.
  std::snprintf(key, sizeof key, "%-10.10s", old_order ? old_order : "");
  const std::string prefix = key;
  TransactionScope together;
  // Positioned on the order: no row of its number alone is the usual answer.
  if (!FileFindKey(opxtxt_file, 1, "D", 1, key) && read_failed(*Geterrcode())) return;
  opxtxt_rec row{};
  int number = 0;
  for (;;) {
    if (!FileRead(opxtxt_file, 1, "N", 1, key, 0, &row, 0)) {
      if (read_failed(*Geterrcode())) return;
      break;
    }
    if (prefix.compare(0, 10, row.owner_key, 10) != 0) break;
    opxtxt_rec copy = row;
    char new_key[32];
    std::snprintf(new_key, sizeof new_key, "%-10.10s%4.4s%3d", new_order ? new_order : "", row.owner_key + 10,
                  ++number);
    std::memcpy(copy.owner_key, new_key, sizeof copy.owner_key + sizeof copy.line_number);
    if (!FileWrite(opxtxt_file, 2, &copy, 0)) return;
  }
  together.commit();
}

}  // namespace

void xtext_header_copy(int type, const char* new_owner, const char* old_owner) {
  if (type == 4) copy_owner_texts(2, old_owner, 5, new_owner);
  if (type == 5) copy_owner_texts(5, old_owner, 5, new_owner);
}

void xtext_line_copy(int type, const char* new_owner, const char* old_owner) {
  if (type == 4) copy_owner_texts(3, old_owner, 7, new_owner);
  if (type == 5) copy_order_line_texts(new_owner, old_owner);
}

bool xtext_page_list(const char* value, std::vector<int>& pages) {
  std::string text = value ? value : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text += ',';
  std::set<int> chosen;
  std::string number;
  int range_start = 0;  // the first number of a pending range
  for (char c : text) {
    if (c != ',' && c != '-') {
      if (number.size() == 3) return false;
      number += c;
      continue;
    }
    // Read as far as it is numeric: " 3" is 3, an empty or non-numeric one 0.
    const int page = std::atoi(number.c_str());
    number.clear();
    if (page < 1 || page > highest_page) return false;
    if (c == '-') {
      if (range_start) return false;
      range_start = page;
    } else if (range_start) {
      if (page < range_start) return false;
      for (int p = range_start; p <= page; ++p) chosen.insert(p);
      range_start = 0;
    } else {
      chosen.insert(page);
    }
  }
  pages.assign(chosen.begin(), chosen.end());
  return true;
}

int xtext_default_copy(int type, const char* order_no, const char* customer) {
  if (type != 5 && type != 6) return type;
  const char* key_name = type == 5 ? "OPTEXTPG" : "OPINVTXT";
  TransactionScope together;
  if (!xtext_delete(type, order_no)) return type;
  const std::string setting = SysKeyValue(key_name, "10");
  std::vector<int> pages;
  const bool all = blank_text(setting.c_str(), static_cast<int>(setting.size()));
  if (!all && !xtext_page_list(setting.c_str(), pages)) {
    together.commit();
    // Inside the caller's document the pop-up waits until it is stored.
    tell_after_transaction("syskey_invalid", key_name, 0);
    return type;
  }
  LinkedList list{};
  xtext_list_create(&list);
  if (xtext_load(1, &list, customer, nullptr) < 0) {
    list_free(&list);
    return type;
  }
  LinkedList taken{};
  xtext_list_create(&taken);
  xtext_line line{};
  for (int row = 1; row <= list.record_count; ++row) {
    const int page = (row - 1) / lines_a_page + 1;
    if (!all && page > pages.back()) break;
    if (!all && !std::binary_search(pages.begin(), pages.end(), page)) continue;
    list_read_nth_seq(&list, row, &line);
    list_insert(&taken, &line);
  }
  list_free(&list);
  xtext_drop_empty_tail(&taken);
  if (xtext_write_list(type, &taken, order_no, false)) together.commit();
  list_free(&taken);
  return type;
}

void order_texts_delete(int type, const char* order_no) {
  if (type == 5) order_xtext_delete_all(order_no);
}
