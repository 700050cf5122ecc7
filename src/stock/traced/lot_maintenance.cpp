// Lot detail maintenance.
#include "src/stock/traced/lot_maintenance.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/audit/generic_maintenance.h"
#include "src/datafile/row_access.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/traced/lot_browses.h"
#include "src/stock/traced/lot_details.h"
#include "src/stock/traced/lot_tables.h"

namespace {

// One maintenance run: the item (none: any), its stock row, the lot the
// caller gave and the result.
struct LotRun {
  LotContext item;
  const stock_rec* stock = nullptr;
  std::string lot;
  int result = -1;
};

std::string row_text(const GenmntContext* c, const char* column) {
  char value[64];
  LotColumnGet(c->table, column, value, sizeof value, c->row.data());
  return trimmed_right(value);
}

void show_group(const GenmntContext* c, const std::string& group) {
  stkpg_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", group.c_str());
  const bool known = !group.empty() && FileRead(stkpg_file, 1, "D", 1, key, 0, &row, 0);
  putfield(c->main_form.c_str(), "product_group_desc", known ? trimmed_right(row.description).c_str() : "", 0);
}

int key_fields(void* caller, GenmntContext* c) {
  LotRun* run = static_cast<LotRun*>(caller);
  if (run->item.product.empty()) {
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "warehouse", 0, c->key_text[0], "S2", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 2, "product", 0, c->key_text[1], "S20", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 3, "lot_number", 0, c->key_text[2], "S10", 0, 0);
    return 3;
  }
  std::snprintf(c->key_text[0], sizeof c->key_text[0], "%s", run->item.warehouse.c_str());
  std::snprintf(c->key_text[1], sizeof c->key_text[1], "%s", run->item.product.c_str());
  putfield(c->main_form.c_str(), "warehouse", c->key_text[0], "product", c->key_text[1], 0);
  if (c->single_record) std::snprintf(c->key_text[2], sizeof c->key_text[2], "%s", run->lot.c_str());
  AccessScreen(c->single_record ? bindkind::display : bindkind::input, nullptr, nullptr, 1, "lot_number", 0,
               c->key_text[2], c->single_record ? "-S10" : "S10", 0, 0);
  return 1;
}

bool refuse(const char* message, const char* text) {
  fpopmsg(message, text, 0);
  return false;
}

bool key_check(void* caller, GenmntContext* c, int) {
  LotRun* run = static_cast<LotRun*>(caller);
  const std::string lot = trimmed_right(c->key_text[2]);
  if (lot.empty()) return refuse("lot_number_invalid", "");
  std::string group = run->item.group;
  if (run->item.product.empty()) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", stock_key(c->key_text[0], c->key_text[1]).c_str());
    stock_rec stock{};
    if (!FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0)) return refuse("stock_not_found", key);
    LotGroupOfStock(&stock, &group);
    const LotContext own{trimmed_right(c->key_text[0]), trimmed_right(c->key_text[1]), group};
    if (c->found && !LotRowOffered(own, c->row.data())) return refuse("group_invalid", key);
  }
  if (!c->found) {
    if (c->enquiry) {
      if (c->single_record) run->result = 0;
      return false;
    }
    char time_text[16] = {};
    gettime(nullptr, time_text, nullptr);
    LotColumnPut(c->table, "in_time", time_text, c->row.data());
    LotColumnPut(c->table, "product_group", group.c_str(), c->row.data());
  } else if (!run->item.product.empty()) {
    run->item.group = row_text(c, "product_group");
  }
  show_group(c, row_text(c, "product_group"));
  return true;
}

int lookup(void* caller, GenmntContext* c) {
  LotRun* run = static_cast<LotRun*>(caller);
  char key[121];
  LotKey(key, stock_key(run->item.warehouse.c_str(), run->item.product.c_str()).c_str(), c->key_text[2]);
  if (!LotBrowse(run->stock, 2, key)) return fkey::abandon;
  std::snprintf(c->key_text[2], sizeof c->key_text[2], "%.10s", key + stock_key_length);
  return fkey::accept;
}

void batches(void* caller, GenmntContext* c) {
  LotRun* run = static_cast<LotRun*>(caller);
  LotBatchesBrowse(run->stock, trimmed_right(c->key_text[2]).c_str());
}

}  // namespace

int LotGroupForm(int kind, const std::string& group, std::string* form) {
  static const char* const bases[] = {"screen", "print", "list"};
  *form = bases[kind < 0 || kind > 2 ? 0 : kind];
  if (kind == 2 || group.empty()) return -1;
  char named[32];
  std::snprintf(named, sizeof named, "%s_%.10s", form->c_str(), group.c_str());
  if (!FieldExistence(getprog(), named, "lot_number")) return 0;
  *form = named;
  return -1;
}

int LotDetailMaintenance(const stock_rec* stock, const char* mode, const char* lot_no) {
  ScopedApp app("st", "st_lot_detail");
  if (!LotGroupOfStock(nullptr, nullptr)) {
    fpopmsg("bad_STLOTGROUP", 0);
    return 0;
  }
  GenmntContext c;
  genmnt_init(&c, "st", kLotTable, "1.6", mode);
  LotRun run;
  run.stock = stock;
  run.lot = trimmed_right(lot_no ? lot_no : "");
  if (stock) {
    run.item.warehouse = trimmed_right(std::string(stock->warehouse, 2));
    run.item.product = trimmed_right(std::string(stock->product, strnlen(stock->product, 20)));
    LotGroupOfStock(stock, &run.item.group);
    c.lookup = lookup;
    c.extra_key = fkey::f8;
    c.extra_label_key = "stock_batches";
    c.extra = batches;
    c.single_record = !run.lot.empty();
    LotGroupForm(0, run.item.group, &c.main_form);
    c.embedded = true;
  } else if (!run.lot.empty()) {
    aborterr(fmsg("bad_stlot_parameters", 0));
  }
  c.key_fields = key_fields;
  c.key_check = key_check;
  c.key_columns = 3;
  c.series_column = 3;
  c.f6_allowed = true;
  c.series_keys[0] = "STLASTLOT";
  c.series_keys[1] = "STFORMLOT";
  c.series_keys[2] = "STCHARLOT";
  genmnt_run(&c, &run);
  return run.result;
}
