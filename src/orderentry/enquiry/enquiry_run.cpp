// The order enquiry's run state, settings, reads and shared texts.
#include "src/orderentry/enquiry/enquiry_run.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/archive/module_archive.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderentry/row_walk.h"

namespace {

// Holds the one run state of the enquiry and reads its order headers and lines, from the live
// tables or from an archive set. Settings come first, and an archive set has to be opened before
// any read, because every read asks for its handle at that moment. Header and line reads select
// the extension tables, clear the rows and then read. The header read fetches the legal-paper row
// as well, while for a line the caller asks for it separately. Currency setup needs both the
// settings and the header's customer, so it follows them.
constexpr int header_instance = 1;
constexpr int line_instance = 1;
// A second instance of the line table, so that the product selection keeps its own handle while an
// order's lines are walked on the first.
constexpr int product_line_instance = 2;

namespace header_extension {
constexpr int india = 252;        // opheadt.m
constexpr int promotion = 179;    // opheadp.m
constexpr int payment = 262;      // opheadc.m
constexpr int surcharge = 869;    // opheads.m
constexpr int sales_tax = 533;    // opheada.m
constexpr int sales_tax_f = 939;  // opheadas.m
constexpr int lots = 1001;        // ophdlot.m
constexpr int postcode = 1026;    // ophdrpc.m
constexpr int planning = 1034;    // ophdtp.m
constexpr int user = 1015;        // opheadus.m
constexpr int freight = 634;      // opheadf.m
}  // namespace header_extension

namespace line_extension {
constexpr int india = 253;       // opdett.m
constexpr int promotion = 180;   // opdetp.m
constexpr int comments = 307;    // opdetc.m
constexpr int customs = 548;     // opdmmi.m
constexpr int sales_tax = 1016;  // opdetus.m
constexpr int assets = 633;      // opdetfa.m
}  // namespace line_extension

// An absent key matches nothing. A setting tested for "YES" is therefore off when absent, and one
// tested for not being "NO" is on.
bool enquiry_run_key_is(const char* name, const char* wanted) {
  const char* value = GetSysKeyQuiet(name);
  return value && std::strcmp(value, wanted) == 0;
}

// The default serves an absent or empty key only; a text that does not start with a number gives 0
// from atoi.
int key_int(const char* name, int otherwise) {
  const char* value = GetSysKeyQuiet(name);
  return value && *value ? std::atoi(value) : otherwise;
}

std::string without_leading_blanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

}  // namespace

// The state is built on the first call and every later call returns the same object, so a change
// made through one reference is seen by all callers.
enquiry_run& enquiry() {
  static enquiry_run run;
  return run;
}

void enquiry_settings(enquiry_run* run, const char* called_order) {
  // Stock counts as installed unless the key says "NO", the reverse of the switches below that
  // need an explicit "YES".
  run->stock_installed = !enquiry_run_key_is("ST_INSTAL", "NO");
  run->multi_unit = 0;
  // Without stock, or with a value other than the three tested, multi_unit stays at the 0 set
  // above.
  if (run->stock_installed && SysKeyExists("OPMULTUNIT")) {
    if (enquiry_run_key_is("OPMULTUNIT", "SELL"))
      run->multi_unit = -1;
    else if (enquiry_run_key_is("OPMULTUNIT", "MULTIPLE") || enquiry_run_key_is("OPMULTUNIT", "YES"))
      run->multi_unit = 1;
  }
  // Depends on multi_unit, so it must come after the block that sets it.
  run->pricing_units = run->multi_unit != 0 && enquiry_run_key_is("OPPLPRICE", "YES");
  run->qty_decimals = key_int("STQTYDEC", 2);
  run->stock_value_decimals = key_int("STVALDEC", 2);
  run->local_decimals = key_int("LOCALDEC", 2);
  run->show_consolidation = enquiry_run_key_is("OPCONINV", "YES");
  run->money_prices = enquiry_run_key_is("OPCURECDEC", "YES");
  run->show_margin = enquiry_run_key_is("OPORDMARG", "YES");
  run->show_settlement = enquiry_run_key_is("OPSMTDISC", "YES");
  run->ship_dates = enquiry_run_key_is("OPSHIPDATE", "YES");
  run->project_codes = enquiry_run_key_is("PR_INSTAL", "YES");
  run->payment_terms = enquiry_run_key_is("CM_INSTAL", "YES");
  run->header_texts_on_delivery = enquiry_run_key_is("OPDELINP", "YES");
  // An order passed in counts only when the "CK_INSTAL" switch is on too; otherwise called_order
  // is left empty.
  run->called = enquiry_run_key_is("CK_INSTAL", "YES") && called_order && *called_order;
  std::snprintf(run->called_order, sizeof run->called_order, "%s", run->called ? called_order : "");
}

std::string decimals_text(double value, int decimals) {
  char text[64];
  // The number is right-aligned in 20 places and the padding is then stripped: 1234.5 with 2
  // decimals becomes 13 blanks and "1234.50", and the caller gets "1234.50".
  std::snprintf(text, sizeof text, "%20.*f", decimals, value);
  return without_leading_blanks(text);
}

std::string money_text(const enquiry_run& run, double amount) { return decimals_text(amount, run.money_decimals); }

std::string stock_value_text(const enquiry_run& run, double amount) {
  return decimals_text(amount, run.stock_value_decimals);
}

namespace {

// The handles of an archive set's order tables; -1 outside archive mode.
struct archive_handles {
  int header = -1, line = -1, product_line = -1;
};
// Set by enquiry_use_archive and consulted by the three handle functions below, which is how one
// call redirects all later reads.
archive_handles archive;

}  // namespace

// Zero is a valid archive handle; only a negative one falls back to the live table.
int enquiry_header_handle() { return archive.header >= 0 ? archive.header : FileHandle(ophead_file, header_instance); }
int enquiry_line_handle() { return archive.line >= 0 ? archive.line : FileHandle(opdet_file, line_instance); }
int enquiry_product_line_handle() {
  return archive.product_line >= 0 ? archive.product_line : FileHandle(opdet_file, product_line_instance);
}

// The name becomes part of a file name, so separators, dots and blanks are refused. The cast is
// needed because isalnum is undefined for negative char values.
bool archive_set_name_safe(const char* set_name) {
  const std::size_t length = std::strlen(set_name);
  if (length < 1 || length > 8) return false;
  for (const char* c = set_name; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  return true;
}

bool enquiry_use_archive(const char* directory, const char* set_name) {
  if (!archive_set_name_safe(set_name)) return false;
  // A table counts as open only when both the call's result and the handle it filled in are not
  // negative.
  const auto open = [&](const char* code, int* handle) {
    return AOpen(ArchiveFileName(directory, set_name, code), ArchiveTableName(code), 0, handle, 0, 0) >= 0 &&
           *handle >= 0;
  };
  // The line table is opened twice to give the product selection its own handle, as with the live
  // tables. The first table that fails stops the rest.
  return open("o", &archive.header) && open("l", &archive.line) && open("l", &archive.product_line);
}

// The India and promotion tables exclude each other, and India wins when both switches are on. The
// user and freight tables are selected whatever the settings.
void select_enquiry_header_extensions() {
  if (LegalPaperIndia())
    FXSelect(ophead_file, header_extension::india);
  else if (OPPartRelease())
    FXSelect(ophead_file, header_extension::promotion);
  if (UsingDA0417()) FXSelect(ophead_file, header_extension::payment);
  if (UsingDA0690()) FXSelect(ophead_file, header_extension::surcharge);
  if (UsingDA0525()) {
    FXSelect(ophead_file, header_extension::sales_tax);
    FXSelect(ophead_file, header_extension::sales_tax_f);
  }
  if (UsingDA0740()) FXSelect(ophead_file, header_extension::lots);
  if (UsingDA0820()) FXSelect(ophead_file, header_extension::postcode);
  if (UsingDA0746And0820()) FXSelect(ophead_file, header_extension::planning);
  FXSelect(ophead_file, header_extension::user);
  FXSelect(ophead_file, header_extension::freight);
}

// Follows the header's rule that India comes before promotion. The sales tax and assets tables are
// selected for every line.
void select_line_extensions() {
  if (LegalPaperIndia())
    FXSelect(opdet_file, line_extension::india);
  else if (OPPartRelease())
    FXSelect(opdet_file, line_extension::promotion);
  if (UsingDA0431()) FXSelect(opdet_file, line_extension::comments);
  if (UsingDA0515()) FXSelect(opdet_file, line_extension::customs);
  FXSelect(opdet_file, line_extension::sales_tax);
  FXSelect(opdet_file, line_extension::assets);
}

bool position_enquiry_lines(char* key) { return walk_placed(enquiry_line_handle(), key); }

// The order must be padded to ten characters, since exactly ten are compared; each_enquiry_line
// does this. Both rows are cleared first so that nothing of the previous line remains.
bool next_enquiry_line(const char* order, char* key, opdet_rec* line, opdet_xstruct* extension) {
  *line = opdet_rec{};
  *extension = opdet_xstruct{};
  select_line_extensions();
  // Reading on past the last line can succeed with a line of the next order, and the comparison
  // then ends the walk. A failed read gives the same false, so a caller that must tell them apart
  // checks the error code afterwards.
  return readx(opdet_file, enquiry_line_handle(), "N", 1, key, lockflag::none, line, extension, 0, sizeof *line,
               sizeof *extension) &&
         std::strncmp(line->order_no, order, 10) == 0;
}

void read_line_legal_paper(const opdet_rec& line, opdetl_rec* lp_line) {
  char key[16];
  // Takes fourteen characters where order comparisons use ten, so the key reaches beyond the order
  // number to the single line.
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  *lp_line = opdetl_rec{};
  lp_read(1, 1, key, 0, lp_line, lp_record::order_line);
}

bool read_enquiry_header_by(const char* mode, int key_no, char* key, ophead_rec* header, ophead_xstruct* extension,
                            opheadl_rec* lp_header) {
  select_enquiry_header_extensions();
  *header = ophead_rec{};
  *extension = ophead_xstruct{};
  if (!FileReadx(ophead_file, header_instance, enquiry_header_handle(), mode, key_no, key, lockflag::none, header,
                 extension, 0, sizeof *header, sizeof *extension))
    return false;
  char order_key[121];
  // The legal-paper key is built from the header just read, not from the search key, because
  // key_no may select an index that does not start with the order number.
  std::snprintf(order_key, sizeof order_key, "%-10.10s", header->order_no);
  *lp_header = opheadl_rec{};
  // The result is not tested: an order without a legal-paper row still counts as found.
  lp_read(1, 1, order_key, 0, lp_header, lp_record::order_header);
  return true;
}

bool read_enquiry_header(const char* order_no, ophead_rec* header, ophead_xstruct* extension, opheadl_rec* lp_header) {
  char key[121];
  // Pads and cuts to the ten characters of the key: "AB12" becomes "AB12" and six blanks.
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  return read_enquiry_header_by("D", 1, key, header, extension, lp_header);
}

int order_exists(const char* order_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  // Reads the header row alone, without extensions or legal paper, and through the enquiry's
  // handle, so in archive mode it answers for the archive set.
  return HandleFileRead(ophead_file, enquiry_header_handle(), "D", 1, key, lockflag::none, &header, 0) ? -1 : 0;
}

bool blank_field(const char* text) {
  for (; *text; ++text)
    if (*text != ' ') return false;
  return true;
}

int customer_code_valid(const char* code) {
  slcust_rec customer{};
  // The blank test comes first, so a blank code is accepted without a read.
  if (blank_field(code) || customer_read(code, &customer)) return -1;
  fpopmsg("invalid_cust_code", code, 0);
  return 0;
}

void enquiry_currency_setup(enquiry_run* run) {
  // Local decimals hold unless a known currency replaces them below. They are set afresh for each
  // order, so the previous order's currency does not carry over.
  run->money_decimals = run->local_decimals;
  run->currency_code[0] = '\0';
  run->currency_desc.clear();
  slcust_rec customer{};
  if (!customer_read(run->header.customer, &customer)) return;
  std::snprintf(run->currency_code, sizeof run->currency_code, "%.3s", customer.currency);
  if (run->currency_code[0] == '\0' || run->currency_code[0] == ' ') {
    // A code that starts with a blank is emptied, which enquiry_show_totals takes as the sign to
    // show the local currency text.
    run->currency_code[0] = '\0';
    return;
  }
  // A code that is not on file is kept, but with an empty description and local decimals.
  if (currency_exists(run->currency_code)) {
    run->currency_desc = currency_name(run->currency_code);
    run->money_decimals = currency_decimals(run->currency_code);
  }
}

// Compares character codes, so 'Q' and everything after it qualifies, lower-case letters included,
// while 'P' does not.
bool status_forward_or_template(char status) { return status == '1' || status >= 'Q'; }

// The header's status is tested before the line's. With 10 ordered, 6 allocated and 4 despatched,
// a 'B' line gives 10, a blank one 6 and any other 4, but under header status '1' all of them give
// 10.
double enquiry_line_quantity(const ophead_rec& header, const opdet_rec& line, bool stock_units) {
  const char status = line.order_line_status[0];
  if (status_forward_or_template(header.status[0]) || status == 'B')
    return stock_units ? line.qty_ordered : line.unit_qty_ordered;
  if (status == ' ' || status == '\0') return stock_units ? line.qty_allocated : line.unit_qty_allocated;
  return stock_units ? line.qty_despatched : line.unit_qty_despatched;
}
