// Adding a line to a purchase order on behalf of another program.
#include "src/purchasing/orders/po_line_creation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/line_code_moves.h"
#include "src/purchasing/coding/line_code_write.h"
#include "src/purchasing/coding/nonrec_vat.h"
#include "src/purchasing/lookups/company_supplier.h"
#include "src/purchasing/orders/ordered_price.h"
#include "src/purchasing/orders/tran_code_defaults.h"
#include "src/purchasing/pricing/po_line_pricing.h"
#include "src/purchasing/pricing/supplier_pricing.h"
#include "src/stock/postings/variance_history.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Stock row fields read here that its row struct does not name.
constexpr std::size_t stock_nl_category_offset = 442;
constexpr std::size_t stock_nl_category_alt_offset = 446;
constexpr std::size_t stock_drawing_offset = 530;
// Fields of the caller's records.
constexpr std::size_t analysis_offsets[3] = {35, 46, 57};
// Four texts of up to 30 characters, starting 31 bytes apart.
constexpr std::size_t tolerance_offsets[4] = {39, 70, 101, 132};
constexpr std::size_t source_percent_offset = 117;
constexpr std::size_t source_key_length = 22;
// Another program taking each number in turn is retried this many times.
constexpr int write_tries = 20;

// The line being built is shared by the functions below, and create_po_line returns its address.
// The next call clears it, so a caller must copy what it wants to keep, and two lines cannot be
// built at the same time.
podet_rec line_row;
podet_xstruct line_extension;

// Record fields may fill their whole width without a terminator, so the length is bounded by the
// width before a string is made.
std::string po_line_creation_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

const char* bytes(const void* record) { return static_cast<const char*>(record); }

void put_key(podet_rec* row, const char* order_number, int line) {
  char key[16];
  fill_fixed_field(key, sizeof key, "%-10s%4d", po_line_creation_field(order_number, 10).c_str(), line);
  std::memcpy(row->order_no, key, 14);
  row->key_end[0] = '\0';
}

// 0 when the line number is free, 1 when taken, else the read's status.
int line_number_taken(int handle, const char* order_number, int line) {
  char key[16];
  fill_fixed_field(key, sizeof key, "%-10s%4d", po_line_creation_field(order_number, 10).c_str(), line);
  // Only the row's existence is tested, without a lock, so another program can still take the
  // number before the line is written. The write loop in create_po_line deals with that.
  const int status = ARead(handle, readmode::exact, key, 1, 0, nullptr, 0);
  if (status >= 0) return 1;
  return status == dbstatus::missing ? 0 : status;
}

// The first free line number from first, or the failing read's status.
int first_free_line(int handle, const char* order_number, int first) {
  for (int line = first;; ++line) {
    const int taken = line_number_taken(handle, order_number, line);
    if (taken == 0) return line;
    if (taken < 0) return taken;
  }
}

// The sales line's EC detail weight, 0 when it has none.
double sales_line_ec_weight(const opdet_rec* sales_line) {
  if (!sales_line) return 0;
  opdete_rec detail{};
  // The sales line's first 14 characters are the key of its detail row.
  const std::string key(bytes(sales_line), 14);
  return ec_detail_read(key.c_str(), &detail, 11, -1, 0) ? detail.weight : 0;
}

// Changes the prices already on the row, so it has to run after price_new_po_line and before the
// line is written; run earlier, the pricing could overwrite its result.
void apply_source(podet_rec* row, podet_xstruct* extension, const char* source, const char* tolerances) {
  double percent = 0;
  // Copied byte by byte, because the offset into the caller's record need not be aligned for a
  // double.
  std::memcpy(&percent, source + source_percent_offset, sizeof percent);
  // The sign is turned here: a source percent of 5 becomes a discount of -5 and a scale of 0.95,
  // so a price of 100 becomes 95. A negative percent raises the price.
  const double discount = -percent;
  row->discount_pct = row->price_discount = row->price_discount2 = discount;
  copy_text(row->price_search_text, sizeof row->price_search_text, " ");
  copy_text(row->price_band, sizeof row->price_band, " ");
  const double scale = 1 + discount / 100;
  // All four prices take the same scale, which keeps the base and currency prices in proportion to
  // each other.
  row->base_price *= scale;
  row->currency_price *= scale;
  row->base_unit_price *= scale;
  row->unit_price *= scale;
  if (tolerances)
    for (int i = 0; i < 4; ++i)
      copy_text(extension->tolerances[i], sizeof extension->tolerances[i], po_line_creation_field(tolerances + tolerance_offsets[i], 30));
}

// The source's coding lines, copied to the line once it is on file under
// its final number.
void copy_source_codings(const podet_rec* row, const char* source) {
  po_nl_codes_copy('S', po_line_creation_field(source, source_key_length).c_str(), 'O', std::string(row->order_no, 14).c_str());
}

// The single coding of the new line for its goods value.
void code_line(podet_rec* row, pohead_rec* header, double goods_value, int decimals) {
  // A header without an exchange rate is coded at 1, so the rate handed on is not zero. The open
  // here is paired with po_nl_codes_close at the end, and the lookup and the write both belong
  // between them.
  po_nl_codes_open(po_line_creation_field(header->company, 3).c_str(), header->exchange_rate != 0 ? header->exchange_rate : 1);
  const std::string key(row->order_no, 14);
  char codes[33] = {};
  std::memcpy(codes, row->tran_codes, sizeof row->tran_codes);
  char code[17];
  copy_text(code, sizeof code,
           po_nl_code_get(key.c_str(), po_line_creation_field(row->nl_category, 3).c_str(), codes, po_line_creation_field(header->nominal_text, 17).c_str(),
                          nullptr, 'O', nullptr, nullptr));
  po_nl_code_write(key.c_str(), code, goods_value, codes, po_line_creation_field(header->nominal_text, 17).c_str(), decimals, 1, 'O', 0,
                   "", "", row->vat_code);
  po_nl_codes_close();
}

// Uses the shared line_extension as well as its arguments, so the analysis codes must be filled in
// before this is called.
void variance_record(podet_rec* row, pohead_rec* header, const plsupp_rec* supplier, const stock_rec* stock,
                     int value_decimals) {
  exchange_rate_block rate_record{};
  currency_conversion conversion{};
  int found = 0;
  supplier_currency_rate(&rate_record, header->currency, &header->exchange_rate, supplier, &found, &conversion);
  // The decimals come from whichever rate form the lookup filled: the conversion for 1, the rate
  // record for -1. For any other answer the system key's value stands.
  int decimals = SysKeyInt("LOCALDEC", "10");
  if (found == 1) decimals = conversion.target_decimals;
  else if (found == -1) decimals = rate_record.decimals;
  const double cost = factor_convert_b(stock->average_cost, value_decimals, row->conv_factor, row->conv_operator);
  CreateOrderVarianceRow(row, header, decimals, cost, line_extension.analysis);
}

}  // namespace

// Builds a purchase-order line from the stock item, header and caller's values, writes it under
// the first free number, then adds its codings, VAT analysis, variance row, ordered price and EC
// weight as the switches ask. Returns the shared row, or null with the status code set when no
// number could be found or the line could not be written. What follows the write does not change
// the returned pointer. A handle of 0 or more stays the caller's to close; a negative one makes
// the function open podet.m itself.
podet_rec* create_po_line(char mode, const char* order_number, const char* due_date, stock_rec* stock,
                          const plsupp_rec* supplier, pohead_rec* header, const char* unit, double quantity,
                          const char* qty_decimals, double stock_quantity, const char* stock_qty_decimals,
                          double factor, const char* conv_operator, const char* po_directory, int price_search,
                          int value_decimals, int purchase_multi_unit, int sales_multi_unit, int request_value,
                          int nl_category_flag, char po_cost_type, char st_cost_type, double currency_price,
                          double base_price, int handle, const char* progress_form, int quiet, int mrp_price_option,
                          const char* reference, const char* line_type, const opdet_rec* sales_line,
                          const char* analysis, const char* source_code, const void* /*unused_record*/,
                          const char* source, const char* tolerances) {
  const bool opened_here = handle < 0;
  // The directory and file name are joined as they stand, so po_directory must end in its
  // separator. It is also used for the ordered price when the caller passes a handle.
  if (opened_here) AOpen((std::string(po_directory) + "podet.m").c_str(), nullptr, 1, &handle, 0, 0);
  podet_rec& row = line_row;
  podet_xstruct& extension = line_extension;
  row = podet_rec{};
  extension = podet_xstruct{};
  auto close_table = [&] {
    if (!opened_here || handle < 0) return;
    // The close would otherwise replace the status that tells the caller why no line was made.
    const int status = *Geterrcode();
    dbi_close(handle, 0);
    *Geterrcode() = status;
  };

  int line = first_free_line(handle, order_number, 1);
  if (line < 0) {
    *Geterrcode() = line;
    close_table();
    return nullptr;
  }
  put_key(&row, order_number, line);
  if (mode == 'M' && !quiet) {
    putfield(progress_form, "detail", std::string(row.order_no, 14).c_str(), 0);
    scrflush(1);
  }

  // The row from the stock item, the caller's values and the constants.
  const bool b_line = line_type && std::toupper(static_cast<unsigned char>(line_type[0])) == 'B';
  const std::string stock_unit = po_line_creation_field(stock->unit, 6);
  std::string purchase_unit = po_line_creation_field(unit, 6);
  // Without sales multi-units, a line not raised by MRP is bought in the stock unit, whatever unit
  // the caller passed. This must precede the test below, which then finds the units equal and
  // converts nothing.
  if (purchase_multi_unit == 1 && mode != 'M' && sales_multi_unit <= 0) purchase_unit = stock_unit;
  // Both units are brought to six characters before comparing, so trailing blanks do not make them
  // differ. A factor of 0 means no conversion.
  const bool converted = purchase_multi_unit > 0 && (mode == 'M' || sales_multi_unit > 0) &&
                         fit_text(purchase_unit.c_str(), 6) != fit_text(stock_unit.c_str(), 6) && factor != 0;
  row.line_type = line_type ? line_type[0] : '\0';
  copy_text(row.warehouse, sizeof row.warehouse, po_line_creation_field(stock->warehouse, 2));
  // The 20-character code runs on into product_end, so the room given is that of both fields
  // together.
  copy_text(row.product, sizeof row.product + sizeof row.product_end, po_line_creation_field(stock->product, 20));
  copy_text(row.description, sizeof row.description, po_line_creation_field(stock->description, 21));
  copy_text(row.purchase_unit, sizeof row.purchase_unit, purchase_unit);
  copy_text(row.second_description, sizeof row.second_description, po_line_creation_field(stock->long_description, 41));
  // The flag picks which of the stock row's two 3-character categories the line is coded to.
  copy_text(row.nl_category, sizeof row.nl_category,
           po_line_creation_field(bytes(stock) + (nl_category_flag ? stock_nl_category_offset : stock_nl_category_alt_offset), 3));
  copy_text(row.due_date, sizeof row.due_date, po_line_creation_field(due_date ? due_date : "", 9));
  copy_text(row.flag_text, sizeof row.flag_text, " ");
  copy_text(row.blank_136, sizeof row.blank_136, std::string(8, ' '));
  copy_text(row.stock_flag, sizeof row.stock_flag, po_line_creation_field(stock->serial_flag, 1));
  for (auto& text : row.blank_texts) copy_text(text, sizeof text, std::string(19, ' '));
  row.qty_ordered = quantity;
  row.weight = b_line ? 0 : stock->weight;
  copy_text(row.raised_by_mrp, sizeof row.raised_by_mrp, mode == 'M' ? "Y" : "N");
  row.qty_copy = quantity;
  copy_text(row.blank_335, sizeof row.blank_335, std::string(20, ' '));
  row.unit_qty_decimals = qty_decimals ? qty_decimals[0] : '\0';
  // When converted, this holds the decimals of the stock unit, while unit_qty_decimals keeps those
  // of the purchase unit. Unconverted lines use the same digit for both.
  row.qty_decimals = converted && stock_qty_decimals ? stock_qty_decimals[0] : row.unit_qty_decimals;
  copy_text(row.blank_361, sizeof row.blank_361, " ");
  copy_text(row.conv_operator, sizeof row.conv_operator, converted ? po_line_creation_field(conv_operator, 1) : "*");
  row.conv_factor = converted ? factor : 1;
  row.factor_373 = 1;
  // Five boxes of 12 passed with a stock quantity of 60 store 60 here and 12 as the factor; an
  // unconverted line of 5 stores 5 and a factor of 1. The stock quantity is the caller's and is
  // not calculated here.
  row.stock_qty = row.stock_qty_outstanding = converted ? stock_quantity : quantity;
  copy_text(row.blank_429, sizeof row.blank_429, " ");
  for (auto& code : row.tran_codes) copy_text(code, sizeof code, std::string(10, ' '));
  // Comes after the codes are blanked, so that the defaults are not wiped, and before the coding,
  // which reads them.
  if (UsingDA0534()) po_tran_codes_default(header, &row, supplier);
  copy_text(row.grn_required, sizeof row.grn_required, default_grn_required());
  copy_text(row.invoice_by_qty, sizeof row.invoice_by_qty, "Y");
  copy_text(row.flag_468, sizeof row.flag_468, "Y");
  // The code depends on the supplier side's and the product's tax classes together, and is used
  // again below for the coding and the VAT analysis.
  vat_matrix_lookup(row.vat_code, po_line_creation_field(header->tax_class, 10).c_str(), po_line_creation_field(stock->product_tax_class, 10).c_str(), "");
  copy_text(row.code_498, sizeof row.code_498, "G");
  copy_text(row.reference, sizeof row.reference, po_line_creation_field(reference ? reference : "", 5));

  if (!b_line) {
    po_line_pricing pricing;
    pricing.value_decimals = value_decimals;
    pricing.qty_decimals = qty_decimals ? qty_decimals : "0";
    pricing.purchase_multi_unit = purchase_multi_unit;
    pricing.sales_multi_unit = sales_multi_unit;
    pricing.price_search = price_search;
    pricing.unit = purchase_unit.c_str();
    pricing.po_cost_type = po_cost_type;
    pricing.st_cost_type = st_cost_type;
    pricing.request_value = request_value;
    pricing.mode = mode;
    pricing.base_price = base_price;
    pricing.currency_price = currency_price;
    pricing.mrp_price_option = mrp_price_option;
    price_new_po_line(&row, header, supplier, stock, pricing);
  }

  if (UsingDA0512()) {
    const char* stock_analysis[3] = {stock->analysis_a, stock->analysis_b, stock->analysis_c};
    for (int i = 0; i < 3; ++i) {
      // The first three analysis codes come from the stock item, the last three from the caller's
      // record, when one is given.
      copy_text(extension.analysis[i], sizeof extension.analysis[i], po_line_creation_field(stock_analysis[i], 10));
      if (analysis)
        copy_text(extension.analysis[3 + i], sizeof extension.analysis[3 + i], po_line_creation_field(analysis + analysis_offsets[i], 10));
    }
  }
  // The source counts only with the switch on, a source code that is not blank and a source
  // record. Tolerances may still be missing, and are then left empty.
  const bool sourced = UsingDA0534() && source_code && !blank_text(source_code, 10) && source;
  if (sourced) apply_source(&row, &extension, source, tolerances);
  if (UsingProject("DA0596"))
    copy_text(extension.drawing_number, sizeof extension.drawing_number, po_line_creation_field(bytes(stock) + stock_drawing_offset, 21));

  // Written; a number another program took meanwhile moves the line on.
  bool written = false;
  // Only a duplicate key is worth another try; any other failure ends the loop at once. The limit
  // keeps busy programs from holding this one here without end.
  for (int tries = 0; tries < write_tries && !written; ++tries) {
    // The extension tables are selected again for each attempt, directly before the write that
    // uses them.
    FXSelect(podet_file, poddrw_file);
    FXSelect(podet_file, podetpg_file);
    written = writex(podet_file, handle, &row, &extension, 1, unsigned(podet_size), unsigned(podet_xstruct_size)) != 0;
    if (written || *Geterrcode() != dbstatus::duplicate) break;
    line = first_free_line(handle, order_number, line + 1);
    if (line < 0) {
      *Geterrcode() = line;
      break;
    }
    put_key(&row, order_number, line);
  }
  if (!written) {
    close_table();
    return nullptr;
  }
  if (sourced) copy_source_codings(&row, source);

  // The currency price is multiplied by the stock quantity, not the ordered one: 60 in stock units
  // at 2.50 gives 150.00.
  const double goods_value = row.stock_qty * row.currency_price;
  // Has to follow the write, because the analysis reads the line back from the file by its key.
  // Its figures go to the stored row only, so the returned row does not show them.
  if (UsingDA0370And0361())
    po_line_vat_analysis(&row, row.vat_code, goods_value, nonrec_vat_amount(row.vat_code, goods_value, nullptr),
                         value_decimals);
  code_line(&row, header, goods_value, value_decimals);
  if (UsingDA0403Or0533Or0534()) variance_record(&row, header, supplier, stock, value_decimals);
  if (opened_here) *Geterrcode() = dbi_close(handle, 0);
  // The ordered price is kept at the decimals of the supplier's currency in the header's company,
  // which are used to test that the line's amount is still 0.
  if (UsingDA0269())
    po_ordered_price_record(po_directory, &row,
                            supplier_currency_decimals(po_line_creation_field(header->company, 3).c_str(), po_line_creation_field(header->supplier, 8).c_str()));
  if (ec_trade_active() && !b_line) {
    // The line's own weight wins; the sales line's detail is read only when that is 0.
    const double weight = row.weight != 0 ? row.weight : sales_line_ec_weight(sales_line);
    char type[2] = {row.line_type, '\0'};
    ec_po_line_weight_write(std::string(row.order_no, 14).c_str(), po_line_creation_field(row.warehouse, 2).c_str(),
                            po_line_creation_field(row.product, 20).c_str(), type, weight);
  }
  return &row;
}

// The default is taken from the initial value of a field on the order entry form, so changing the
// form changes new lines. The answer is in a static buffer, overwritten by the next call.
const char* default_grn_required() {
  static char value[2];
  char saved[APPSTATE_SIZE];
  // Opening the form needs another application context; the caller's is saved first and put back
  // after the form is closed, or the caller would go on under "po_entry".
  saveapp(saved);
  setapp("po", "po_entry", 10);
  openform("line_details");
  char initial[2] = "";
  getinitval("line_details", "grn_req", initial, sizeof initial);
  closform("line_details");
  restapp(saved);
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(initial[0])));
  // The letter is kept in the case the form gives, so "y" stays "y". An empty or other value
  // becomes "N".
  value[0] = upper == 'Y' || upper == 'N' ? initial[0] : 'N';
  value[1] = '\0';
  return value;
}

// Stores the VAT rate, amounts and accounts on a line already on file. The passed line supplies
// only the key; the row is read again and rewritten, so changes the caller has not written are not
// picked up.
void po_line_vat_analysis(const podet_rec* line, const char* vat_code, double goods_value, double nonrec_vat,
                          int decimals) {
  char code[4];
  // A blank code falls back to the system key's code, so a line without a VAT code can still get a
  // rate and accounts.
  if (blank_text(po_line_creation_field(vat_code ? vat_code : "", 3).c_str(), 3))
    std::snprintf(code, sizeof code, "%-3.3s", SysKeyValue("POVATCODE", "10"));
  else
    std::snprintf(code, sizeof code, "%-3.3s", vat_code);
  cevat_rec vat{};
  cevat_xstruct vat_extension{};
  FXSelect(cevat_file, cevatg_file);
  FXSelect(cevat_file, cevatrx_file);
  char key[121];
  std::snprintf(key, sizeof key, "%s", code);
  // A VAT code not on file gives the line no rate and no accounts; one that
  // cannot be read gives it none either, but fails the caller's document.
  if (!FileReadx(cevat_file, 1, -1, "D", 1, key, 0, &vat, &vat_extension, 0, unsigned(sizeof vat),
                 unsigned(sizeof vat_extension))) {
    if (!dbstatus::no_row(*Geterrcode())) {
      dbi_failx("the VAT code of a purchase-order line could not be read");
      return;
    }
    // Cleared so that the line is still rewritten below, with a zero rate and empty accounts.
    vat = {};
    vat_extension = {};
  }
  podet_rec row{};
  podet_xstruct extension{};
  std::snprintf(key, sizeof key, "%.14s", line->order_no);
  FXSelect(podet_file, podetx1_file);
  if (!FileReadx(podet_file, 2, -1, "D", 1, key, 0, &row, &extension, 0, unsigned(podet_size),
                 unsigned(podet_xstruct_size))) {
    dbi_failx("a purchase-order line could not be read for its VAT analysis");
    return;
  }
  extension.vat_percent = vat.vat_rate;
  extension.non_rec_percent = vat_extension.non_recov_rate;
  // At a rate of 20 and a goods value of 150.00 this is 30.00. The non-recoverable part arrives as
  // an amount and is only rounded.
  extension.vat_value = vemoround(vat.vat_rate / 100 * goods_value, decimals, 0);
  extension.non_recov_value = vemoround(nonrec_vat, decimals, 0);
  copy_text(extension.vat_account, sizeof extension.vat_account, po_line_creation_field(vat.nominal_account, 16));
  copy_text(extension.debit_account, sizeof extension.debit_account, po_line_creation_field(vat_extension.podebit, 16));
  copy_text(extension.credit_account, sizeof extension.credit_account, po_line_creation_field(vat_extension.pocredit, 16));
  // Selected again for the rewrite, as the selection above was made for the read. The key built
  // for the read is also the one rewritten.
  FXSelect(podet_file, podetx1_file);
  if (!FileRewritex(podet_file, 2, -1, &row, &extension, key, unsigned(podet_size), unsigned(podet_xstruct_size)))
    dbi_failx("the VAT analysis of a purchase-order line could not be stored");
}
