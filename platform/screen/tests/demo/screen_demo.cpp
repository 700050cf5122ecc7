// A small program on the screen layer for the tests: a form with a number, a
// text and a date, a progress pop-up, and a browse over an in-memory table;
// and a screen that meets a notice and a line written to standard error.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/mainloop.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"

namespace {

#pragma pack(push, 1)
// Runs two small commands that tmain picks by name from a table. The form command fills an
// in-memory product table and installs a reader for it, asks for three fields until they are
// accepted, browses the products and prints one line with the results. Rows travel as the raw
// bytes of this struct: fill_products stores them, read_products copies them back, and the browse
// columns point at its members. Both commands end the run through finish, so what they print has
// to come before it.
struct ProductRow {
  char code[7];
  char description[21];
  double price;
};
#pragma pack(pop)
// Packing gives 7 + 21 + 8 = 36 bytes. With doubles aligned to 8, price would move from 28 to 32
// and the row would grow to 40.
static_assert(sizeof(ProductRow) == 36);
static_assert(offsetof(ProductRow, price) == 28);

constexpr int product_handle = 7;

// Built on the first call and kept for the run, so the filler and the reader share one table.
MemoryRows& products() {
  static MemoryRows rows(6, sizeof(ProductRow));
  return rows;
}

// Stands in for the storage layer's read of the products table.
int read_products(int handle, int mode, char* key, int, int, char* row, int) {
  return handle == product_handle ? products().read(mode, key, row) : dbstatus::missing;
}

void fill_products() {
  for (int n = 1; n <= 25; ++n) {
    // Zeroed first, because the full struct is stored, including the bytes behind the short texts.
    ProductRow row{};
    std::snprintf(row.code, sizeof row.code, "P%03d", n);
    std::snprintf(row.description, sizeof row.description, "Product number %d", n);
    row.price = n * 1.25;
    products().add(row.code, std::string(reinterpret_cast<const char*>(&row), sizeof row));
  }
  set_browse_table_reader(read_products);
}

void run_demo(const char*) {
  setapp("demo", "screen_demo", 0);
  fill_products();
  blkscn();
  if (openform("main") < 0) aborterr("the demo form is missing");
  header("D1/1.0", "Demo Company", "Order entry", "");
  // Each buffer is the field width plus a terminator: 6, 10 and 8 characters.
  char quantity[7] = "", name[11] = "", due[9] = "";
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  fkeys("F9 Accept  F1 Abandon", 0);
  // first is 1 on the opening pass and 0 on later ones. F9 leaves the loop and F1 ends the run.
  for (int first = 1;; first = 0) {
    WRecordSourceLocation("GETFIELD", "screen_demo", __LINE__);
    getfield("main", 1, first, "quantity", quantity, "N6.0", "name", name, "S10", "due", due, "D8", 0);
    if (*Getfnkey() == fkey::abandon) finish(0);
    if (*Getfnkey() == fkey::accept) break;
  }
  popup("Looking up products", 0);
  popdown();

  ProductRow row{};
  char start[7] = "P005";
  BrTitle("Products");
  BrFormat(1, "Code", 'S', 6, 0, row.code, 0);
  BrFormat(2, "Description", 'S', 20, 0, row.description, 0);
  BrFormat(3, "Price", 'N', 8, 2, &row.price, 0);
  brmsg(1, "F9 Choose  F1 Leave  F6/F7 Page");
  WRecordSourceLocation("GETKEY", "screen_demo", __LINE__);
  browse(3, product_handle, start, 6, 1, reinterpret_cast<char*>(&row), sizeof row);
  // Leaving the browse by another key than F9 yields "none", whatever the row buffer holds.
  const char* chosen = *Getfnkey() == fkey::accept ? row.code : "none";
  putfield("main", "chosen", chosen, 0);

  allowkey(fkey::confirm, 0);
  WRecordSourceLocation("GETKEY", "screen_demo", __LINE__);
  poplist("Order taken", getlabel(fkey::confirm), 0);
  std::printf("quantity=%s name=%s due=%s chosen=%s data=%s\n", quantity, name, due, chosen, Get_mdpath());
  finish(0);
}

void run_notices(const char*) {
  setapp("demo", "screen_demo", 0);
  blkscn();
  header("D1/1.0", "Demo Company", "Notices", "");
  fkeys("Enter Continue", 0);
  // While a TerminalEnd is open and standard error is a terminal, this line is held and appears
  // once the screen is closed.
  std::fputs("written to standard error\n", stderr);
  run_notice("A notice for the operator");
  allowkey(fkey::confirm, 0);
  WRecordSourceLocation("GETKEY", "screen_demo", __LINE__);
  getkey(1);
  finish(0);
}

// The table is passed without a length, so the null pair must stay last.
const command_entry commands[] = {{"demo:form", run_demo}, {"demo:notices", run_notices}, {nullptr, nullptr}};
const module_descriptor module = {nullptr, {3, 0, 0}};

}  // namespace

int main(int argc, char** argv) {
  tmain(argc, argv, "screen demo", &module, commands);
  return 0;
}
