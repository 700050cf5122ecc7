// Letter charges: the lines of a charge computed on a letter amount, their
// sums per payment type in a charges work table, and the charges written as
// service lines of the order.
#include "src/cheques/letters/letter_charges.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/pricing/vat/vat_tables.h"

namespace {

// Works out the charges on a letter amount, gathers them in a work table and later turns them into
// service lines of an order. charge_into_work_row reads the charge and tax tables, lets
// letter_charge_lines add charge and tax entries to one work row, and rewrites that row;
// apply_letter_charges keys the rows by payment type, charge_to_work_file by charge code.
// add_charge_order_lines then walks the work table and relies on each tax entry standing directly
// after its charge. charge_work_create must precede this and charge_work_drop ends it. Failed
// reads and writes go to dbi_failx, so that a document does not stand with charges missing.
constexpr int nominal_desc_offset = 88;
constexpr int nominal_row_size = 1192;

// Needs all three switches and a currency that is neither null nor blank; otherwise the amounts
// are taken as they are, without conversion.
bool foreign_letters(const char* currency) {
  return UsingDA0417() && UsingDA0659() && UsingDA0766() && currency && !blank(currency);
}

// A table of the directory named by the system key, opened for a routine:
// its handle, -1 when it cannot be opened.
int open_dir_table(const char* directory_key, const char* name, int mode) {
  char path[512];
  evalpath(path, SysKeyValue(directory_key, "10"), name);
  const int handle = dbi_open(path, mode, 0, 0);
  return handle < 0 ? -1 : handle;
}

// Gives the account's description, or an empty text when the table is not open or the row cannot
// be read. A missing description therefore never stops a charge.
std::string nominal_description(int nominal_handle, const char* account) {
  if (nominal_handle < 0) return "";
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", account);
  char row[nominal_row_size] = {};
  if (ARead(nominal_handle, readmode::exact, key, 1, lockflag::none, row, sizeof row) != dbstatus::ok) return "";
  // The row is read as raw bytes, so the text is cut at 31 characters in case the field has no
  // terminator.
  return std::string(row + nominal_desc_offset, strnlen(row + nominal_desc_offset, 31));
}

// Keeps one entry per tax code: a code already in the list has its charge and tax added to, a new
// one is appended. Charges of 10.00 and 5.50 under one code end as a single entry of 15.50.
void add_to_tax_list(LinkedList* list, const char* tax_code, double charge, double tax, int decimals) {
  charge_tax_item item{};
  // The key is ten blanks followed by the three-character tax code, so entries differ by the code
  // alone.
  std::snprintf(item.key, sizeof item.key, "%-10.10s%-3.3s", "", tax_code);
  char key[sizeof item.key];
  std::memcpy(key, item.key, sizeof key);
  // Read into a row of its own, so that a failed lookup leaves the new item untouched for the
  // write at the end.
  charge_tax_item stored{};
  if (list_read(list, "D", 0, key, &stored)) {
    stored.charge = vemoround(stored.charge + charge, decimals, 0);
    stored.tax = vemoround(stored.tax + tax, decimals, 0);
    list_rewrite(list, &stored);
    return;
  }
  item.charge = vemoround(charge, decimals, 0);
  item.tax = vemoround(tax, decimals, 0);
  list_write(list, &item);
}

// Pads the key to the table's four characters, so a two-character charge code and a four-character
// payment type can both be looked up. False covers a missing row as well as a failed read.
bool read_work_row(int handle, const char* key_text, int lock, charge_work_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", key_text);
  return ARead(handle, readmode::exact, key, 1, lock, row, sizeof *row) == dbstatus::ok;
}

// The opdet.m key of a line.
std::string line_key(const char* order_no, int line) {
  char key[opdet_key_length + 1];
  fill_fixed_field(key, sizeof key, "%-10.10s%4d", order_no, line);
  return key;
}

template <std::size_t N>
void letter_charges_put(char (&field)[N], const char* text) {
  set_row_text(field, text);
}

// Writes one charge as an order line of its own, with quantity one and the charge as its price. A
// tax entry that follows is added to this same line by add_tax_to_line.
void write_charge_line(int line_handle, const char* order_no, int line, const charge_work_rec& work, int entry,
                       int decimals) {
  opdet_rec row{};
  const std::string key = line_key(order_no, line);
  // Order number and line number are filled as one stretch of the row, without the terminator.
  std::memcpy(row.order_no, key.data(), opdet_key_length);
  const double g = work.amount[entry];
  double rate = 0;
  vat_rate(work.tax_code[entry], &rate, 0);
  letter_charges_put(row.line_type, "S");
  // A charge has no product of its own, so the first 20 characters of its description are used.
  std::snprintf(row.product, sizeof row.product, "%.20s", work.description[entry]);
  letter_charges_put(row.description, work.description[entry]);
  letter_charges_put(row.description2, work.description[entry]);
  letter_charges_put(row.order_line_status, "D");
  letter_charges_put(row.dt_make_wo, "L");
  letter_charges_put(row.nl_sales_ac, work.nominal[entry]);
  letter_charges_put(row.vat_code, work.tax_code[entry]);
  letter_charges_put(row.vat_ind, "N");
  row.vat_rate = rate;
  // The tax is worked out beside the price and not added to it: 50.00 at 20 percent gives a tax
  // amount of 10.00 and leaves the price at 50.00.
  row.vat_amount = vemoround(rate / 100 * g, decimals, 0);
  // With a quantity of one, unit price, line price and line value are the same figure. The values
  // are stored through store_unaligned because the row does not promise aligned doubles.
  for (double* value : {&row.list_price, &row.net_price, &row.value, &row.unit_list_price, &row.unit_net_price,
                        &row.unit_cost, &row.search_list_price, &row.search_net_price})
    store_unaligned(value, g);
  for (double* quantity : {&row.qty_ordered, &row.qty_despatched, &row.conv_factor, &row.second_factor,
                           &row.unit_qty_ordered, &row.unit_qty_despatched, &row.alt_conv_factor})
    store_unaligned(quantity, 1.0);
  if (AWrite(line_handle, &row, sizeof row, 0) < 0) dbi_failx("a charge line of a payment letter could not be written");
}

// Turns the line written by write_charge_line into one with its tax in the price. It must be
// called once per line, since the tax is added to whatever list price the row holds.
void add_tax_to_line(int line_handle, const char* order_no, int line, double charge, double tax,
                     const char* tax_code) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key(order_no, line).c_str());
  opdet_rec row{};
  // The charge line was written a moment ago: not finding it is a failure too.
  if (ARead(line_handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row) != dbstatus::ok) {
    dbi_failx("the tax of a payment letter's charge line could not be added");
    return;
  }
  row.vat_amount = tax;
  // The rate is worked back from the two amounts, with a guard against dividing by zero: a tax of
  // 10.00 on 50.00 gives 20.
  row.vat_rate = charge != 0 ? tax * 100 / charge : 0;
  letter_charges_put(row.vat_ind, "Y");
  // The other prices are copied from this sum, so a charge of 50.00 with 10.00 tax stands at 60.00
  // in each. row.value is not among them and keeps the charge without tax.
  row.list_price += tax;
  for (double* value : {&row.net_price, &row.unit_list_price, &row.unit_net_price, &row.unit_cost,
                        &row.search_list_price, &row.search_net_price})
    store_unaligned(value, row.list_price);
  letter_charges_put(row.conv_operator, "*");
  letter_charges_put(row.alt_conv_operator, "*");
  letter_charges_put(row.vat_code, tax_code);
  if (ARewrite(line_handle, &row, sizeof row, 0) < 0)
    dbi_failx("the tax of a payment letter's charge line could not be added");
  dbi_unlock(line_handle, 0);
}

}  // namespace

// Adds the charge's lines to the work row and returns their sum with tax. Take an amount of
// 1000.00, a first line of 1 percent and tax at 20 percent: 10.00 and 2.00 are added. A second
// line of 2 percent then gives 20.24 on the running 1012.00, or 20.00 when it is based on the
// letter alone.
double letter_charge_lines(double amount, int decimals, const charge_rec& charge, int tax_handle,
                           charge_work_rec* work, int nominal_handle, LinkedList* tax_list,
                           const char* currency) {
  // Counts the entries used in the work row, not the charge's lines: a line with tax uses two, a
  // skipped line none.
  int k = 0;
  double running = 0;
  for (int i = 0; i < 10 && k < charge_entries; ++i) {
    const char kind = charge.line_kind[i][0];
    double value = charge.line_value[i];
    // Unused lines and values of zero or less are passed over without using an entry, so the
    // entries stay without gaps for add_charge_order_lines.
    if (kind == ' ' || kind == '\0' || value <= 0) continue;
    const bool fixed = kind == 'V' || kind == 'v';
    // A fixed value is turned into the letter's currency through the shared conversion, which the
    // caller must have set. A percentage needs no conversion, as it applies to an amount already
    // in that currency.
    if (fixed && foreign_letters(currency)) value = currency_unconvert(value, &current_conversion, decimals);
    const bool of_letter_alone = charge.line_base[i][0] == 'n' || charge.line_base[i][0] == 'N';
    // Any kind other than 'V' is a percentage. Unless the line is based on the letter alone, it is
    // taken on the amount plus all earlier charges and their tax, so the order of the lines
    // matters.
    double amount_charged = fixed ? value : value / 100 * (of_letter_alone ? amount : amount + running);
    amount_charged = vemoround(amount_charged, decimals, 0);

    letter_charges_put(work->nominal[k], charge.line_nominal[i]);
    std::snprintf(work->description[k], sizeof work->description[k], "%s", charge.line_desc[i]);
    // Added, not assigned: the row may already hold the charges of earlier letters. The texts and
    // codes around it are simply overwritten, which relies on the same charge filling the same
    // entries each time.
    work->amount[k] += amount_charged;
    letter_charges_put(work->kind[k], "G");
    letter_charges_put(work->tax_code[k], charge.line_tax[i]);
    running += amount_charged;
    ++k;

    // A tax code that is missing or has no rate gives no tax entry.
    char key[121];
    std::snprintf(key, sizeof key, "%-3.3s", charge.line_tax[i]);
    cevat_rec tax_row{};
    const int tax_status = ARead(tax_handle, readmode::exact, key, 1, lockflag::none, &tax_row, sizeof tax_row);
    const bool found = tax_status == dbstatus::ok;
    if (!found && !dbstatus::no_row(tax_status)) {
      // Charged without its tax the letter would be short: the document
      // that carries it must not stand (its commit tells why).
      dbi_failx("the tax of a letter charge could not be read (cevat.m)");
    }
    double tax = 0;
    // The room is checked again because the charge itself has just taken an entry.
    if (found && tax_row.vat_rate > 0 && k < charge_entries) {
      tax = vemoround(tax_row.vat_rate / 100 * amount_charged, decimals, 0);
      work->amount[k] += tax;
      std::snprintf(work->nominal[k], sizeof work->nominal[k], "%.16s", tax_row.nominal_account);
      std::snprintf(work->description[k], sizeof work->description[k], "%s",
                    nominal_description(nominal_handle, tax_row.nominal_account).c_str());
      // 'V' marks a tax entry and 'G' a charge. The tax must take the entry right after its
      // charge, since that position is all that ties them together later.
      letter_charges_put(work->kind[k], "V");
      letter_charges_put(work->tax_code[k], charge.line_tax[i]);
      running += tax;
      ++k;
    }
    // Done for a line without tax too, so the list also shows the charge amounts that bear none.
    if (UsingDA0370() && list_created(tax_list))
      add_to_tax_list(tax_list, charge.line_tax[i], amount_charged, tax, decimals);
  }
  return running;
}

namespace {

// The charges of the charge code on an amount, added into the work table's
// row of the key; the charges and their tax, or nothing (with its message)
// when the charge, the charge table or the tax table is missing.
double charge_into_work_row(double amount, const char* charge_code, const char* work_key, int work_handle,
                            int decimals, LinkedList* tax_list, const char* currency) {
  TableHandle charge_table(open_dir_table("CMFILESDD", "cmcharge.m", 0));
  if (charge_table.handle() < 0) {
    tell_after_transaction("charge_file_not_open", 0);
    return 0;
  }
  TableHandle tax_table(open_dir_table("CEFILESDD", "cevat.m", 0));
  if (tax_table.handle() < 0) {
    tell_after_transaction("vat_file_not_open", 0);
    return 0;
  }
  // Its failure is not tested: without this table the tax entries only lack their descriptions.
  TableHandle nominal_table(open_dir_table("NLFILESDD", "nlmast.m", 0));
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", charge_code);
  charge_rec charge{};
  if (const int status = ARead(charge_table.handle(), readmode::exact, key, 1, lockflag::none, &charge, sizeof charge);
      status != dbstatus::ok) {
    // A charge code that does not exist is told to the user and charges nothing. A read that fails
    // goes to dbi_failx instead, because the amount due is then unknown.
    if (dbstatus::no_row(status)) {
      tell_after_transaction("charge_not_found", key, 0);
    } else {
      dbi_failx("the charge of a payment letter could not be read (cmcharge.m)");
    }
    return 0;
  }
  charge_work_rec work{};
  // A missing row is first written empty, so that the steps below are the same for new and
  // existing rows: read under lock, add, rewrite.
  if (!read_work_row(work_handle, work_key, lockflag::none, &work)) {
    // Clears whatever the failed read may have left, since the amounts are added to and must start
    // from zero.
    work = charge_work_rec{};
    char key_text[8];
    std::snprintf(key_text, sizeof key_text, "%-4.4s", work_key);
    // Formatted in a larger buffer first, so the terminator does not run into the field after the
    // key.
    std::memcpy(work.key, key_text, sizeof work.key);
    if (AWrite(work_handle, &work, sizeof work, 0) < 0) {
      dbi_failx("the charges of a payment letter could not be kept");
      return 0;
    }
  }
  // The amounts are added to the row as read here under the lock, not to the copy read before, so
  // additions made in between are kept.
  if (!read_work_row(work_handle, work_key, lockflag::lock, &work)) {
    dbi_failx("the charges of a payment letter could not be kept");
    return 0;
  }
  const double charges = letter_charge_lines(amount, decimals, charge, tax_table.handle(), &work,
                                             nominal_table.handle(), tax_list, currency);
  if (ARewrite(work_handle, &work, sizeof work, 0) < 0) dbi_failx("the charges of a payment letter could not be kept");
  // Reached after a failed rewrite too, so the row does not stay locked.
  dbi_unlock(work_handle, 0);
  return charges;
}

}  // namespace

// Letters of one payment type share a work row, and their charges add up in it. The result is
// added to *charges, so the caller must set that to a starting value before the first letter.
void apply_letter_charges(double amount, const paytype_rec& pay_type, int work_handle, int decimals,
                          double* charges, LinkedList* tax_list, const char* currency) {
  char type_code[5];
  std::snprintf(type_code, sizeof type_code, "%.4s", pay_type.code);
  *charges += charge_into_work_row(amount, pay_type.charge_code, type_code, work_handle, decimals, tax_list, currency);
}

double charge_to_work_file(double amount, int decimals, const char* charge_code, charge_work_table* work,
                           const char* currency) {
  // The table is made on first use and stays open in *work. The caller ends it with
  // charge_work_drop.
  if (work->handle < 0) charge_work_create(work);
  char work_key[3];
  std::snprintf(work_key, sizeof work_key, "%-2.2s", charge_code);
  // The row is keyed by the charge code here, not by a payment type, and no tax list is kept.
  return charge_into_work_row(amount, charge_code, work_key, work->handle, decimals, nullptr, currency);
}

void add_charge_order_lines(int work_handle, const char* order_no, int line_handle, int decimals) {
  int lines = 0;
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key(order_no, lines + 1).c_str());
    // Read without a row buffer, as only the line's existence matters. The count stops at the
    // first number that is missing.
    const int status = ARead(line_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
    if (status == dbstatus::ok) {
      ++lines;
      continue;
    }
    // A line that cannot be read is no end of the order: the charge lines
    // would be numbered over the lines after it.
    if (!dbstatus::no_row(status)) {
      dbi_failx("the lines of an order could not be read for its payment letter charges (opdet.m)");
      return;
    }
    break;
  }
  // An order without lines gets no charge lines.
  if (lines == 0) return;
  char key[121] = {};
  charge_work_rec work{};
  int mode = readmode::first;
  int status;
  while ((status = ARead(work_handle, mode, key, 1, lockflag::none, &work, sizeof work)) == dbstatus::ok) {
    mode = readmode::next;
    // Starts again for each work row, so a tax entry cannot pick up the charge of another row.
    double last_charge = 0;
    // The entries are filled from the front, so the first one with a blank account or no positive
    // amount ends the row.
    for (int i = 0; i < charge_entries && !blank(work.nominal[i]) && work.amount[i] > 0; ++i) {
      if (work.kind[i][0] == 'G') {
        last_charge = work.amount[i];
        // The line number moves on only for a charge. The tax entry after it uses the same number
        // and so reaches the line just written.
        write_charge_line(line_handle, order_no, ++lines, work, i, decimals);
      } else if (work.kind[i][0] == 'V') {
        add_tax_to_line(line_handle, order_no, lines, last_charge, work.amount[i], work.tax_code[i]);
      }
    }
  }
  // Charges left unread would leave the order short of them.
  if (!dbstatus::no_row(status)) dbi_failx("the payment letter charges could not all be read");
}

// Returns with the table created and open, or ends through aborterr; there is no failure result to
// test.
void charge_work_create(charge_work_table* table) {
  std::string directory = WorkDir();
  while (!directory.empty() && directory.back() == ' ') directory.pop_back();
  // The run's number in the company (five digits) names its table, after
  // a digit of its own: a table the run still holds (handed to a caller)
  // moves the next one to the next digit, never to another run's number.
  constexpr int charge_work_names_tried = 10;
  for (int attempt = 0; attempt < charge_work_names_tried; ++attempt) {
    char name[32];
    // On the first attempt run number 42 gives "ch000042.t", on the second "ch100042.t".
    std::snprintf(name, sizeof name, "ch%d%05d.t", attempt, uniqueno());
    evalpath(table->path, directory.c_str(), name);
    // Only a name already present moves on to the next digit. A failed create or open leaves the
    // loop at once for the abort below, since another name would not help.
    if (dbi_exists(table->path) != 0) continue;
    if (dbi_create(table->path, 0, sizeof(charge_work_rec), -1, 1, 0, 4, 0, 0) >= 0 &&
        (table->handle = dbi_open(table->path, 1, 0, 0)) >= 0)
      return;
    break;
  }
  aborterr(fmsg("temp_access_error", table->path, 0));
}

// Closes before dropping and resets both fields, so a second call does nothing. A table that was
// never made must have a negative handle and an empty path for the same to hold.
void charge_work_drop(charge_work_table* table) {
  if (table->handle >= 0) dbi_close(table->handle, 0);
  table->handle = -1;
  if (table->path[0]) dbi_drop(table->path, 0, 1);
  table->path[0] = '\0';
}
