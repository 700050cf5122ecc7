// Look-ups around the installed base.
#include "src/contracts/browses/installed_browses.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/browse_exit.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

namespace w = keywidth;

namespace {

// Opens the pick windows for component history, models, products, services and serial numbers.
// Each builds a start key, lays out columns over a local row, runs browse and then checks the key
// that ended the window; F9 accepts, and the model window can also take F8. Where a value is
// picked, it is copied from the local row after that check, so a cancelled window leaves the
// caller's text alone. The two constants serve both as the operator's order and as the index
// number browse is given.
constexpr int installed_browses_by_product = 2;
constexpr int installed_browses_by_alpha = 3;

const rbcomph_rec& history(const char* row) { return *reinterpret_cast<const rbcomph_rec*>(row); }

void history_model(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", history(row).model_serial); }
// Model and serial share one field: the model fills the first w::model characters and the serial
// follows.
void history_serial(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.20s", history(row).model_serial + w::model);
}
void history_from(char* text, char* row) {
  char date[9] = "";
  // The start date is not a field of its own but digits in the key after system and component.
  // They are cut out before conversion so that nothing behind them is read as part of the number;
  // "000000" gives 0 and shows as blank.
  const long day = std::atol(std::string(history(row).key + w::system + w::component, w::date).c_str());
  if (day >= 1) datconv(date, day);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", date);
}
void history_to(char* text, char* row) {
  char date[9] = "";
  // A day below 1 means no end date and leaves the column blank.
  if (history(row).effective_to >= 1) datconv(date, history(row).effective_to);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", date);
}

void stock_product(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.20s", reinterpret_cast<const stock_rec*>(row)->product);
}

}  // namespace

int component_history_browse(const char* system, const char* component) {
  rbcomph_rec row{};
  const std::string prefix = fit_text(system, w::system) + fit_text(component, w::component);
  // The two limits differ in the date digits alone, so the window holds every dated row of this
  // one component and no other.
  const std::string low = prefix + "000000", high = prefix + "999999";
  int at = browse_column_fmt(1, "model_number", 10, history_model);
  at = browse_column_fmt(at, "serial_number", 20, history_serial);
  at = browse_column(at, "status", 1, row.component_status);
  at = browse_column_fmt(at, "effective_from", 8, history_from);
  at = browse_column_fmt(at, "effective_to", 8, history_to);
  brrange(low.c_str(), high.c_str());
  char start[121];
  std::snprintf(start, sizeof start, "%s", low.c_str());
  browse(at - 1, FileHandle(rbcomph_file, 3), start, 32, 1, reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  // Reports just whether F9 ended the window; the row itself is not handed back.
  return *Getgotkey() == fkey::accept ? 1 : 0;
}

int model_browse(char* model, int quick) {
  rbmod_rec row{};
  char start[121];
  std::snprintf(start, sizeof start, "%s", fit_text(model, w::model).c_str());
  int at = browse_column(1, "model_number", 10, row.model);
  at = browse_column(at, "description", 40, row.description);
  QuickExitOffer(quick);
  browse(at - 1, FileHandle(rbmod_file, 3), start, 11, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (!BrowseChosen(quick)) return 0;
  std::snprintf(model, 11, "%s", row.model);
  // A choice is reported as -1, where the other look-ups here return 1, so callers must test for
  // non-zero and not for 1.
  return -1;
}

int product_browse_choose(char* product) {
  const std::string by_code = fmsg("product_browse", 0), alpha = fmsg("alpha_browse", 0);
  const int answer = pcselbrw(by_code.c_str(), alpha.c_str(), 0);
  // Answer 2 gives product order; any other answer opens the alpha window.
  return contract_product_browse(product, answer == 2 ? installed_browses_by_product : installed_browses_by_alpha);
}

int contract_product_browse(char* product, int order) {
  stock_rec row{};
  char start[121];
  int at = 1;
  if (order == installed_browses_by_product) {
    // The incoming text is padded to the width of the key it is matched on: 20 characters for a
    // product, 10 for an alpha code in the other branch.
    std::snprintf(start, sizeof start, "%-20.20s", product);
    at = browse_column_fmt(at, "product", 20, stock_product);
  } else {
    std::snprintf(start, sizeof start, "%-10.10s", product);
    at = browse_column(at, "alpha", 11, row.alpha_code);
    at = browse_column_fmt(at, "product", 23, stock_product);
  }
  at = browse_column(at, "description", 41, row.description);
  BrNodupl(20);
  // The key length follows the order: 20 in product order, 12 in alpha order.
  browse(at - 1, FileHandle(stock_file, 3), start, order == installed_browses_by_product ? 20 : 12, order,
         reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  // The product code is copied back in both orders, also when the window was searched by alpha
  // code. The buffer needs 21 bytes.
  std::snprintf(product, 21, "%.20s", row.product);
  return 1;
}

int service_code_browse(char* code) {
  opserv_rec row{};
  char start[121];
  // Padded to 20 characters, so a short or empty code still gives a full-width start key.
  std::snprintf(start, sizeof start, "%-20.20s", code);
  int at = browse_column(1, "service_code", 21, row.service);
  at = browse_column(at, "description", 41, row.description);
  browse(at - 1, FileHandle(opserv_file, 3), start, 21, 1, reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(code, 21, "%s", row.service);
  return 1;
}

int serial_number_browse(char* serial, const char* product) {
  stque_rec row{};
  // The index key is product followed by serial number. Running the serial part from blanks to the
  // highest characters keeps the window to this product's serials.
  const std::string low = fit_text(product, 20) + std::string(20, ' ');
  const std::string high = fit_text(product, 20) + HighChar(20);
  int at = browse_column(1, "serial_number", 19, row.serial_no);
  brrange(low.c_str(), high.c_str());
  BrTitle(fmsg("serial_numbers_for", product, 0));
  char start[121];
  // The window opens at the product's first serial; the text passed in serial is not used as a
  // starting point.
  std::snprintf(start, sizeof start, "%s", low.c_str());
  browse(at - 1, FileHandle(kStqueFile, 3), start, 40, 2, reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  // Needs 21 bytes, and is written after F9 alone.
  std::snprintf(serial, 21, "%s", row.serial_no);
  return 1;
}
