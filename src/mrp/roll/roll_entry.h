// The stock-roll work file: one entry per order line, forecast period or MRP
// proposal that changes a product's stock on a day, keyed so that key order
// is date order with supplies, then MRP change messages, then demands.
#pragma once

#include <cstddef>
#include <string>

#include "src/mrp/roll/mr_settings.h"

struct stock_rec;
struct ophead_rec;

constexpr int stock_roll_key_length = 33;
constexpr int stock_roll_prefix_length = 22;  // warehouse and product
constexpr int stock_roll_last_sequence = 9999;

// Entry classes: the third key part after the day.
constexpr char roll_class_lowest = '0';
constexpr char roll_class_supply = '3';
constexpr char roll_class_message = '5';
constexpr char roll_class_demand = '6';

#pragma pack(push, 1)
struct mr_roll_entry {
  char key[34];  // stock_roll_key and a terminator
  char source;
  char reference[12];
  char flag;
  char line[6];
  double quantity;
  char party[10];
  char text[36];
  double used;
  double gross_quantity;
  double use_quantity;
};
#pragma pack(pop)
static_assert(sizeof(mr_roll_entry) == 132);
static_assert(offsetof(mr_roll_entry, source) == 34);
static_assert(offsetof(mr_roll_entry, reference) == 35);
static_assert(offsetof(mr_roll_entry, flag) == 47);
static_assert(offsetof(mr_roll_entry, line) == 48);
static_assert(offsetof(mr_roll_entry, quantity) == 54);
static_assert(offsetof(mr_roll_entry, party) == 62);
static_assert(offsetof(mr_roll_entry, text) == 72);
static_assert(offsetof(mr_roll_entry, used) == 108);
static_assert(offsetof(mr_roll_entry, gross_quantity) == 116);
static_assert(offsetof(mr_roll_entry, use_quantity) == 124);

// "%-2.2s%-20.20s%06d%-1.1s%04d" into key (34 bytes).
void stock_roll_key(char* key, const char* warehouse, const char* product, int day, char entry_class, int sequence);
// The roll prefix of a product: the warehouse (blank under multi-warehouse
// MRP) and the product, 22 characters.
std::string stock_roll_prefix(const mr_settings& settings, const char* warehouse, const char* product);
// Day number of an entry's key.
int stock_roll_day(const mr_roll_entry& entry);

// Which entries of the roll are shown, kept for the whole run.
struct mr_roll_options {
  int include_mrp = 0;
  int include_groups = 0;
  int include_mps = 0;
  int include_projects = 1;
  int projects_changed = 0;
  int fence_line[4] = {};
  char last_key[34] = {};
};

// What one product load shares between its loaders: the sequence count and
// the settings copy.
struct mr_roll_load_state {
  int sequence = 0;
  bool full_reported = false;
  bool write_failure_reported = false;
  int loading_popups = 0;  // "loading_so" and the like, removed after the load
  mr_settings settings;
};
// Shows a loader's "loading_..." pop-up (it stays until the load ends).
void mr_roll_loading(mr_roll_load_state& state, const char* message);

// A fresh entry: key for the warehouse (blank under multi-warehouse MRP),
// product, day and class (sequence set when written), flag "N", blank texts
// and zero quantities.
mr_roll_entry mr_roll_new_entry(const mr_roll_load_state& state, const char* warehouse, const char* product, int day,
                                char entry_class, char source);
// Writes the entry with the load's next sequence. A load that has used all
// 9,999 sequences writes nothing more and says so once; false then.
bool mr_roll_write_entry(int work_handle, mr_roll_load_state& state, mr_roll_entry& entry);

// The roll's table handles, -1 when closed.
struct mr_roll_handles {
  int stock = -1;
  int work = -1;     // update
  int reading = -1;  // the pages' reads
  std::string work_path;
};
mr_roll_handles& mr_roll_files();

// Opens stock.m when the stock handle is negative and, when the work handle
// is negative, creates the work file and opens it twice (update, reading);
// registers mr_settings_reset for the program's end. False when a table
// could not be had (a message was shown).
bool mr_roll_open_files(int* stock_handle, int* work_handle);
// Drops the work file, marks the settings not loaded and sets the handles
// back to -1.
void mr_settings_reset();
// Makes sure the work file holds the entries of one product.
void mr_roll_load(int work_handle, const char* warehouse, const char* product, const mr_roll_options& options,
                  const stock_rec& stock);
// Erases the product's entries when projects are in use and the project
// choice has just changed.
void mr_roll_erase_product(int work_handle, const char* warehouse, const char* product,
                           const mr_roll_options& options);

// The loaders (each writes one source's entries of one product).
void mr_roll_load_sales(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                        const mr_roll_options& options);
// 1 when the lines of the order take part in the roll (not a credit note,
// consolidated, quotation, standard or held/credit-stopped order unless the
// settings count those).
int mr_roll_sales_order_wanted(double demand, double use, const ophead_rec& header);
void mr_roll_load_works(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                        const mr_roll_options& options);
void mr_roll_load_purchases(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                            const stock_rec& stock, const mr_roll_options& options);
void mr_roll_load_requisitions(int work_handle, mr_roll_load_state& state, const char* warehouse,
                               const stock_rec& stock);
