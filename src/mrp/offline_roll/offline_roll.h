// The offline stock roll: a product's projected free stock day by day,
// built into a work file of its own from the open sales, purchase and works
// orders (and, run on its own, forecast groups and MRP planned records),
// shown a page at a time and printed. It changes no stored data.
#pragma once

#include <cstddef>
#include <string>

#include "src/stock/rows/stock_table.h"

// Picks the roll from the system keys: MRP not installed or "MRVERSION" "1"
// gives the online roll, any other version the offline one. Three empty
// texts run the roll as a program of its own.
void mr_stock_roll_choose(const char* application, const char* program, const char* stock_key);
// Run on its own (empty application) it ends the process; for a caller it
// shows the one product and returns with the caller's application restored.
void mr_stock_roll_offline(const char* application, const char* program, const char* stock_key);

#pragma pack(push, 1)
struct mr_offline_roll_entry {
  char key[34];  // "%-2.2s%-20.20s%06.6d%-1.1s%04.4d": warehouse, product, day, "+"/"-", sequence
  char source;   // S P F U G M B R
  char padding;
  double quantity;  // above zero
  char reference[12];
};
#pragma pack(pop)
static_assert(sizeof(mr_offline_roll_entry) == 56);
static_assert(offsetof(mr_offline_roll_entry, quantity) == 36);
static_assert(offsetof(mr_offline_roll_entry, reference) == 44);

constexpr int offline_key_length = 33;
constexpr int offline_prefix_length = 22;

// The settings of one run, read once from the system keys.
struct offline_settings {
  bool multi_warehouse = false;
  bool yield = false;         // purchase supply less the yield percentage
  bool inspection = false;    // screen opening less the part of uninspected stock
  bool rejects = false;       // works-order supply less the reject percentage
  bool include_rejected = false;
  bool trial_works_orders = false;
  bool so_line_dates = false;
  int today = 0;
};

// What one run keeps: the settings, options, the product, the work file.
struct offline_run {
  offline_settings settings;
  bool stand_alone = false;
  bool mrp_option = false;
  bool group_option = false;
  stock_rec stock{};
  char warehouse[3] = {};
  char product[21] = {};
  std::string work_path;
  int work = -1;
  int sequence = 0;
  bool full_reported = false;
  bool write_failure_reported = false;  // "roll_not_written" shown
};

// The roll prefix: warehouse (blank under multi-warehouse MRP) and product.
std::string offline_prefix(const offline_run& run);
// Writes one entry of the product with the run's next sequence; a product
// that has used 9,999 sequences takes no more (said once), and a write that
// fails is told ("roll_not_written", once a run).
void offline_write(offline_run& run, const char* warehouse, int day, char direction, char source, double quantity,
                   const char* reference);
// Multi-warehouse MRP: the product's stock figures added up over every
// warehouse (the online roll's sums, not rounded) into the selected
// warehouse's row, read again by its key; a row gone meanwhile is said
// ("stock_vanished") and the row in hand takes the sums.
void offline_pool_stock(int stock_handle, stock_rec& stock);
// The loaders, in the order they run.
void offline_load_sales(offline_run& run);
void offline_load_purchases(offline_run& run);
void offline_load_works(offline_run& run);
void offline_load_groups(offline_run& run);
void offline_load_mrp(offline_run& run);
// The screen opening balance: on hand, less the part of the uninspected
// stock expected to fail inspection when that is asked for.
double offline_opening(const offline_run& run);
// The pages of form "details" and their keys; F10 prints and leaves.
void offline_show_roll(offline_run& run);
