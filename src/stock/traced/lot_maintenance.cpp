// Lot detail maintenance on the generic table maintenance, with the lot
// hooks: key fields, key check, look-up, batches and the lot series.
#include "src/stock/traced/lot_maintenance.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/audit/maintenance/generic_maintenance.h"
#include "src/audit/storage_stop.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/traced/lot_browses.h"
#include "src/stock/traced/lot_details.h"
#include "src/stock/traced/lot_tables.h"

namespace {

constexpr int kLotColumn = 2;  // the key column of the lot number (from 0)

// One maintenance run: the item (none: any), its stock row, the lot the
// caller gave, the maintenance context and the result.
struct LotRun {
  LotContext item;
  LotContext current;  // without an item: the item of the key last accepted
  const stock_rec* stock = nullptr;
  std::string lot;
  GenmntContext* context = nullptr;
  int result = -1;
};

LotRun& run_of(void* data) { return *static_cast<LotRun*>(data); }

std::string row_text(const void* row, const char* column) {
  char value[64];
  LotColumnGet(LotTableDescription(), column, value, sizeof value, row);
  return trimmed_right(value);
}

void lot_maintenance_put_text(char* text, const std::string& value) { std::snprintf(text, kGenmntKeyTextSize, "%s", value.c_str()); }

void show_group(const LotRun& run, const std::string& group) {
  stkpg_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", group.c_str());
  const bool known = !group.empty() && FileRead(stkpg_file, 1, "D", 1, key, 0, &row, 0);
  putfield(run.context->main_form, "product_group_desc", known ? trimmed_right(row.description).c_str() : "", 0);
}

// The key fields: with an item its warehouse and product are shown and only
// the lot is typed (shown only, when the caller gave it); without one the
// whole key is typed.
int key_fields(void*, void* data) {
  LotRun& run = run_of(data);
  GenmntContext* c = run.context;
  char* warehouse = GenmntKeyText(c, 0);
  char* product = GenmntKeyText(c, 1);
  char* lot = GenmntKeyText(c, kLotColumn);
  if (run.item.product.empty()) {
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "warehouse", 0, warehouse, "S2", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 2, "product", 0, product, "S20", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 3, "lot_number", 0, lot, "S10", 0, 0);
    return 3;
  }
  lot_maintenance_put_text(warehouse, run.item.warehouse);
  lot_maintenance_put_text(product, run.item.product);
  putfield(c->main_form, "warehouse", warehouse, "product", product, 0);
  if (c->single_row) lot_maintenance_put_text(lot, run.lot);
  AccessScreen(c->single_row ? bindkind::display : bindkind::input, nullptr, nullptr, 1, "lot_number", 0, lot,
               c->single_row ? "-S10" : "S10", 0, 0);
  return 1;
}

bool lot_maintenance_refuse(const char* message, const char* text) {
  fpopmsg(message, text, 0);
  return false;
}

void form_into(char (&field)[22], int kind, const std::string& group) {
  std::string form;
  LotGroupForm(kind, group, &form);
  std::snprintf(field, sizeof field, "%s", form.c_str());
}

// Without an item, a key of another item than the last one accepted takes
// that item's lot group: the main and print forms become the group's.
void take_item_of_key(LotRun& run, const void* row, const std::string& group) {
  const std::string warehouse = row_text(row, "warehouse"), product = row_text(row, "product");
  if (warehouse == run.current.warehouse && product == run.current.product) return;
  run.current = {warehouse, product, group};
  GenmntContext* c = run.context;
  const std::string before = c->main_form;
  form_into(c->main_form, 0, group);
  form_into(c->print_form, 1, group);
  if (before == c->main_form) return;
  closform(before.c_str());
  openform(c->main_form);
  useform(c->main_form);
}

// The key check: the lot must be given and, without an item, the key's
// stock item must exist and the row be offered for it. A new row takes the
// time and the item's lot group; the group's description is shown.
int key_check(void* row_data, void* data) {
  LotRun& run = run_of(data);
  char* row = static_cast<char*>(row_data);
  const std::string lot = row_text(row, "lot_number");
  if (lot.empty()) return lot_maintenance_refuse("lot_number_invalid", "");
  std::string group = run.item.group;
  if (run.item.product.empty()) {
    char key[121] = {};
    std::memcpy(key, row, stock_key_length);
    stock_rec stock{};
    if (!FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0)) return lot_maintenance_refuse("stock_not_found", key);
    LotGroupOfStock(&stock, &group);
  }
  char key[121] = {};
  std::memcpy(key, row, kLotKeyLength);
  std::vector<char> found_row(static_cast<std::size_t>(FileRecLen(stlot_file)) + 1, '\0');
  const bool found = FileRead(stlot_file, 1, "D", 1, key, 0, found_row.data(), 0);
  if (found) {
    std::memcpy(row, found_row.data(), found_row.size() - 1);
    const LotContext own{row_text(row, "warehouse"), row_text(row, "product"), group};
    if (run.item.product.empty() && !LotRowOffered(own, row)) return lot_maintenance_refuse("group_invalid", key);
    // A row of no group leaves the item's group to the rows entered after it.
    const std::string row_group = row_text(row, "product_group");
    if (!run.item.product.empty() && !row_group.empty()) run.item.group = row_group;
  } else {
    AuditStopOnStorageFailure();
    if (run.context->read_only) {
      if (run.context->single_row) run.result = 0;
      return false;
    }
    char time_text[16] = {};
    gettime(nullptr, time_text, nullptr);
    LotColumnPut(LotTableDescription(), "in_time", time_text, row);
    LotColumnPut(LotTableDescription(), "product_group", group.c_str(), row);
  }
  if (run.item.product.empty()) take_item_of_key(run, row, group);
  show_group(run, row_text(row, "product_group"));
  return true;
}

// F2 on the key: the item's lots; the chosen one's key into the row.
int lookup(int, void* row, void* data) {
  LotRun& run = run_of(data);
  char key[121];
  LotKey(key, stock_key(run.item.warehouse.c_str(), run.item.product.c_str()).c_str(),
         row_text(row, "lot_number").c_str());
  if (!LotBrowse(run.stock, lot_browse::by_lot, key)) return fkey::abandon;
  std::memcpy(row, key, kLotKeyLength);
  return fkey::accept;
}

// F8 on the details: the item's batches of the lot.
void batches(void* row, void* data, int) {
  LotBatchesBrowse(run_of(data).stock, row_text(row, "lot_number").c_str());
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
  GenmntInit(&c, "st", kLotTable, "1.6", mode);
  LotRun run;
  run.stock = stock;
  run.lot = trimmed_right(lot_no ? lot_no : "");
  run.context = &c;
  if (stock) {
    run.item.warehouse = trimmed_right(std::string(stock->warehouse, 2));
    run.item.product = trimmed_right(std::string(stock->product, strnlen(stock->product, 20)));
    LotGroupOfStock(stock, &run.item.group);
    c.list_browse = lookup;
    c.data_extra_key = fkey::f8;
    std::snprintf(c.data_extra_caption, sizeof c.data_extra_caption, "%s", fmsg("stock_batches", 0));
    c.data_extra = batches;
    c.single_row = run.lot.empty() ? 0 : 1;
    c.no_heading = 1;
  } else if (!run.lot.empty()) {
    aborterr(fmsg("bad_stlot_parameters", 0));
  }
  form_into(c.main_form, 0, run.item.group);
  form_into(c.print_form, 1, run.item.group);
  c.key_fields = key_fields;
  c.key_check = key_check;
  c.key_columns = 3;
  c.next_number = 1;
  c.next_number_column = kLotColumn;
  std::snprintf(c.last_number_key, sizeof c.last_number_key, "STLASTLOT");
  std::snprintf(c.number_format_key, sizeof c.number_format_key, "STFORMLOT");
  std::snprintf(c.number_chars_key, sizeof c.number_chars_key, "STCHARLOT");
  GenmntRun(&c, &run);
  return run.result;
}
