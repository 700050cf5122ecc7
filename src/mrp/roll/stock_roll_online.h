// The online stock roll: a product's stock figures and, day by day, the
// orders and proposals that change its stock, with the running balance.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/spool.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/stock/rows/stock_table.h"

constexpr int mr_roll_page_lines = 12;  // at most, whatever the form holds

// What the roll hands to its detail and enquiry routines.
struct mr_roll_view {
  stock_rec stock;
  int work_handle = -1;
  int line = 0;
  char page_key[36] = {};  // text of the first line of the page shown
  char ship_date[9] = {};  // ship-date text of the highlighted line
  const char* program = "mr_stock_roll";
  const char* application = "st";
  mr_roll_options options;
};

// The page memory: per line the entry's reference, source letter (or the
// fence digit "1" to "4"), key, text and ship-date text.
struct mr_roll_page {
  char references[mr_roll_page_lines + 1][12];
  char letters[mr_roll_page_lines + 1];
  char keys[mr_roll_page_lines + 1][34];
  char texts[mr_roll_page_lines + 1][36];
  char ship_dates[mr_roll_page_lines + 1][9];
};

// The program: stand-alone with an empty application, for one product with
// another application and a stock key, for the tag enquiry with "mr". The
// roll's result; 1 when it refuses to run.
int mr_stock_roll_online(const char* application, const char* program, const char* stock_key, int caller_line,
                         int caller_page);

// The product header of form "main"; unless show only, then the roll
// options: 1 accepted (F9), 0 abandoned.
int mr_roll_show_stock(const stock_rec& stock, mr_roll_options& options, int show_only);
// F2 on the product selection: a product by code (key 1) or by alpha code
// (key 3); true with the chosen row's warehouse and product.
bool mr_roll_lookup(int stock_handle, char* warehouse, char* product);
// The first form's choice of a product: warehouse and product typed, or
// looked up with F2, or F9 on empty fields stepping on from the last row
// read ("positioned"). 1 with the stock row, 0 to ask again (a message
// shown), -1 when the operator leaves with F1. A table that cannot be read
// is told with its status, never taken for a missing product.
int mr_roll_choose_stock(const char* form, int first_field, int stock_handle, bool& positioned, char* warehouse,
                         char* product, stock_rec& stock);
// Copies warehouse and product out of the stock row and sets the shared
// quantity format and decimals from its decimals text (else "STQTYDEC").
void mr_roll_set_product(const stock_rec& stock, char* warehouse, char* product);
// With a default warehouse the key takes it and an empty product, and input
// starts at the product field.
void mr_roll_default_warehouse(char* stock_key, int* input_flag, int* first_field);
// Multi-warehouse MRP: the product's allocated (sales and works-order
// allocations each apart), on-hand, due-in and uninspected quantities added
// up over every warehouse's row (key 2).
struct mr_roll_pooled {
  double allocated = 0, works_allocated = 0, on_hand = 0, due_in = 0, uninspected = 0;
};
mr_roll_pooled mr_roll_pool_sums(int stock_handle, const stock_rec& stock);
// The sums into the row's fields, as they are.
void mr_roll_pool_store(stock_rec& stock, const mr_roll_pooled& sums);
// The online roll's pooling: the sums, each brought to the quantity
// decimals, into the given row.
void mr_roll_pool_stock(int stock_handle, stock_rec& stock);
// Lines of a page: the upper subscript of "order" of "details", at most 12.
int mr_roll_limit_lines();

// Pages.
int mr_roll_fill_page(int work_handle, mr_roll_page& page, int* lines_filled, const char* roll_prefix,
                      const stock_rec& stock, double* balance, mr_roll_options& options);
int mr_roll_next_entry(int work_handle, mr_roll_entry& entry, const mr_roll_options& options);
// The texts of one entry's line by field name ("date" for every source
// letter), the balance carried on past it.
using mr_roll_fields = std::vector<std::pair<std::string, std::string>>;
mr_roll_fields mr_roll_line_fields(const mr_roll_entry& entry, const stock_rec& stock, double* balance);
void mr_roll_show_line(const mr_roll_entry& entry, int page_line, const stock_rec& stock, double* balance,
                       mr_roll_page& page);
const char* mr_roll_fence_text(char fence_digit);
// Whether an entry of the day crosses the fence (0 to 3) for the first time
// under the options (its line not yet marked in them); the fence's day.
bool mr_roll_fence_due(int fence, int day, const mr_roll_options& options, const stock_rec& stock, int* fence_day);
// F10: the whole roll of the product on paper, under the options the screen
// uses, from its opening stock.
void mr_roll_print(int work_handle, const stock_rec& stock, mr_roll_options options, const char* roll_prefix);
// The print's "header" block: the product's stock figures (its lead and
// reorder times with the safety time added among them) and the opening.
void mr_roll_print_header(const stock_rec& stock, const std::string& opening);
// The roll's print on its spool: opened behind the "printing" pop-up (false,
// told, when the file cannot be made), and closed with its footer (a spool
// that cannot be finished is told).
bool mr_roll_print_open(OpenSpool& spool);
void mr_roll_print_close(OpenSpool& spool);
// One detail line of the print (the balance carried on), and one fence line.
void mr_roll_print_line(const mr_roll_entry& entry, const stock_rec& stock, double* balance);
void mr_roll_print_fence(char fence_digit, int fence_day);
const char* mr_roll_action_mark(char flag);
// The roll from its first page to the page whose first line's text is the
// view's key, the view's line highlighted there.
void mr_roll_show_details(mr_roll_view& view);
// The pages and their keys: F1 back (the roll's result, 1 unless F5 or a
// detail gave 0), F3 first page, F5 result 0 (ends the roll for a caller
// with a line), F6 next page, F9 the detail of the highlighted line, F10
// print, F11 (MRP proposals shown under tagging) raise the proposal's order;
// any other key rings.
int mr_roll_browse(mr_roll_view& view, int caller_line);
// F11: raises the order of the highlighted MRP new-order proposal (other
// lines ring); the line then names the order raised and the page is shown
// again. The raise's result: 0 nothing raised, 1 a line on an existing
// order, 2 a new order.
int mr_roll_raise(mr_roll_view& view, mr_roll_page& page, int line);
