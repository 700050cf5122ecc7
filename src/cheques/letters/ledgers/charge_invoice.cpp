// The sales-ledger invoice of letter charges: numbering, pages, printing,
// posting and the settling of its item; and charges appended to an
// existing invoice.
#include "src/cheques/letters/ledgers/charge_invoice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_checks.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/periods/periods.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/invoice_posting/invoice_post.h"
#include "src/salesledger/number_ranges.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

// Both the invoice table and the item table are reached here through this one file instance, so
// their positions and locks belong together; a call added here with another instance would not
// share them.
constexpr int charge_invoice_instance = 2;
// 6 + 8 + 10 characters, blank-padded. A page's full key goes on with "/", three digits and two
// blanks, so these 24 characters are the part common to all pages of one invoice.
constexpr int charge_invoice_key_length = 24;  // batch, customer and invoice
// The largest number that six digits hold: with "OP/I" in front it fills the ten characters of the
// key's invoice part exactly.
constexpr long charge_invoice_last_number = 999999;

// The invoice number: the series record ("OPLASTINV" when it has a value,
// else "OPLASTORD") taken under its row's lock; with document number ranges
// (DA0687) the next number of the series' "SOP" range for the invoice date,
// else the record's six digits plus one (1 after 999999) as "OP/I%6s".
// Empty when no number could be taken.
std::string charge_invoice_number(const charge_invoice_call& call, const char* batch) {
  // The same record is used for the locked read and for the store further down, so the choice is
  // made once.
  const char* series = blank(SysKeyValue("OPLASTINV", "10")) ? "OPLASTORD" : "OPLASTINV";
  char row[96] = {};
  int missing = 0;
  // Read under the row's lock, so that two runs cannot both count on from the same value.
  const std::string value = trimmed_right(SysKeyRowLock(series, row, &missing));
  // A record held past the wait, or unreadable, has no value to count on:
  // taken for blank it would start the series again at 1.
  if (!missing && *Geterrcode() < 0) return "";
  // With number ranges the series value is not counted up: it only yields the range and code from
  // which next_range_number takes the number.
  if (UsingDA0687()) {
    std::string range;
    std::string code;
    char detail[64] = {};
    char number[64] = {};
    const bool given = charge_invoice_range_code(value.c_str(), &range, &code) &&
                       next_range_number(range.c_str(), code.c_str(), detail, "cm", number,
                                         call.invoice_date.c_str(), call.customer->customer, batch) == 1;
    // This way does not write the series record back, so the lock is given up here, before the
    // result is tested, whether or not a number was given.
    FileUnlock(SYSDIR_FILE_NUMBER, 2);  // the series record, read under its lock
    if (!given) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%-10.10s", number);
    return text;
  }
  // "000041" gives 42 and the invoice "OP/I000042"; a blank value counts as 0 and gives
  // "OP/I000001".
  long next = std::atol(value.c_str()) + 1;
  if (next > charge_invoice_last_number) next = 1;
  char text[24];
  std::snprintf(text, sizeof text, "%06ld", next);
  // The new value must be stored before the number is used; otherwise the next invoice would be
  // given the same one.
  if (!SysKeySet(series, text)) return "";
  return std::string("OP/I") + text;
}

// Stores the page in hand as a new row under the given page number. Header, lines and extension
// are taken as they stand, so the caller fills them first and clears the lines before it reuses
// the page.
bool charge_invoice_write_page(slinv_rec& page, slinv_xstruct& extension, int number) {
  // The page number ends the key: blank-padded, as the key formats build it.
  char row_number[16];
  // Adding 1000 and dropping the first digit keeps the leading zeros: page 7 gives 1007, then
  // "007", then "/007" and two blanks. That holds for pages 1 to 999. The places that read a page
  // back build the same text with "/%03d  ", so the two formats must change together.
  std::snprintf(row_number, sizeof row_number, "%-6.6s", ("/" + std::to_string(1000 + number).substr(1)).c_str());
  std::memcpy(page.row_number, row_number, sizeof page.row_number);
  FXSelect(slinv_file, -1);
  return FileWritex(slinv_file, charge_invoice_instance, -1, &page, &extension, 0, 0, sizeof extension) != 0;
}

// Empties the line slots only. Key, header, totals and extension stay, which is how a following
// page comes to carry the same header as the one before it.
void charge_invoice_clear_lines(slinv_rec& page) {
  std::memset(page.nominal_code, 0, sizeof page.nominal_code);
  std::memset(page.nominal_description, 0, sizeof page.nominal_description);
  std::memset(page.goods_vat, 0, sizeof page.goods_vat);
  std::memset(page.vat_code, 0, sizeof page.vat_code);
  for (int i = 0; i < invoice_slots; ++i) page.value[i] = page.foreign_value[i] = 0;
}

// The foreign amounts of a charge invoice: in the customer's currency
// through the conversion the letters were made with (DA0417 with both
// currency switches), else the base amounts themselves.
struct charge_invoice_currency {
  // Without a conversion, foreign amounts equal base amounts. An empty currency code has this
  // effect even when the switches are on.
  bool converts = false;
  int decimals = 2;

  explicit charge_invoice_currency(const std::string& currency) {
    converts = UsingDA0417() && UsingDA0659() && UsingDA0766() && !currency.empty();
    if (!converts) return;
    // -1 is handed in as the answer for a currency without decimals of its own; a negative result
    // then falls back to the local decimals.
    decimals = currency_value_decimals(currency.c_str(), -1);
    if (decimals < 0) decimals = LocalDecimals();
  }
  // Works from the shared current_conversion, not from a rate kept here, so the conversion set for
  // the letters must still be in place when an invoice is raised or extended. Each amount is
  // rounded on its own, which is why converted lines can differ from the converted total.
  double foreign(double amount) const {
    return converts ? vemoround(currency_convert(amount, &current_conversion, decimals), decimals, 0) : amount;
  }
  // The rates of the conversion into the invoice's extension.
  void rates_into(slinv_xstruct& extension) const {
    // Unconverted invoices get rate 1 with "*" and an empty second rate, which agrees with foreign
    // amounts equal to the base amounts.
    extension.exchange_rates[0] = converts ? current_conversion.exchange_rate1 : 1.0;
    set_row_text(extension.rate_operators[0], converts ? field_text(current_conversion.operator1, 1) : "*");
    extension.exchange_rates[1] = converts ? current_conversion.exchange_rate2 : 0;
    set_row_text(extension.rate_operators[1], converts ? field_text(current_conversion.operator2, 1) : " ");
  }
};

// For an invoice already on file the currency comes from its own page, as no customer row is at
// hand there.
charge_invoice_currency charge_invoice_currency_of(const slinv_rec& page) {
  return charge_invoice_currency(field_text(page.currency, sizeof page.currency));
}

// Puts one charge entry into the page's next slot.
void charge_invoice_line(slinv_rec& page, int slot, const charge_work_rec& work, int entry,
                         const charge_invoice_currency& currency) {
  set_row_text(page.nominal_code[slot], field_text(work.nominal[entry], sizeof work.nominal[entry]));
  set_row_text(page.nominal_description[slot], field_text(work.description[entry], sizeof work.description[entry]));
  set_row_text(page.goods_vat[slot], field_text(work.kind[entry], sizeof work.kind[entry]));
  set_row_text(page.vat_code[slot], field_text(work.tax_code[entry], sizeof work.tax_code[entry]));
  page.value[slot] = work.amount[entry];
  page.foreign_value[slot] = currency.foreign(work.amount[entry]);
}

// The loops over a work row stop at the first entry that fails this test, so the entries must be
// filled without gaps: amounts of 5, 0 and 3 give one invoice line, not two.
bool charge_entry_used(const charge_work_rec& work, int entry) {
  return !blank(work.nominal[entry], sizeof work.nominal[entry]) && work.amount[entry] > 0;
}

// The invoice's header fields, the same on every page.
void charge_invoice_header(const charge_invoice_call& call, const std::string& invoice_no, const char* batch,
                           slinv_rec& page, slinv_xstruct& extension) {
  // Both rows start from zero, so fields not set below stay empty, and no line of an earlier
  // invoice can remain in the slots.
  page = slinv_rec{};
  extension = slinv_xstruct{};
  // The key's parts blank-padded, the page number added when it is written.
  char key[32];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s", batch, call.customer->customer, invoice_no.c_str());
  // One copy fills batch, customer and invoice together. It relies on the three fields standing
  // next to each other in the row, in this order, with 6, 8 and 10 characters and no end bytes.
  std::memcpy(page.batch, key, sizeof page.batch + sizeof page.customer + sizeof page.invoice);
  // The charge invoice refers back to the invoice whose letters caused the charges; its own number
  // stands in the key.
  set_row_text(page.reference, call.letters_invoice_no);
  set_row_text(page.invoice_date, call.invoice_date);
  set_row_text(page.due_date, call.invoice_date);
  set_row_text(page.customer_name, field_text(call.customer->name, sizeof call.customer->name));
  set_row_text(page.currency, field_text(call.customer->currency, sizeof call.customer->currency));
  page.rate = 1.0;
  const charge_invoice_currency currency(field_text(call.customer->currency, sizeof call.customer->currency));
  // Every page carries the total of the whole invoice, not its own share. Whoever adds up pages
  // must therefore count one page of an invoice only, as the batch listing does.
  page.amount = call.charges_total;
  page.foreign_amount = currency.foreign(call.charges_total);
  currency.rates_into(extension);
  set_row_text(page.flag_1080, "n");
  set_row_text(page.user, ch_getuser());
  set_row_text(page.posted_date, Getsysdate());
  set_row_text(page.posted_time, Getsystime());
  char date[16];
  char period[8] = {};
  char year[8] = {};
  std::snprintf(date, sizeof date, "%s", call.invoice_date.c_str());
  // When no period is found for the date, tax point, period and year stay empty.
  if (period_of_date(date, period, year)) {
    set_row_text(page.tax_point_date, call.invoice_date);
    set_row_text(page.period, period);
    set_row_text(page.year, year);
  }
  set_row_text(extension.payment_category, call.payment_category);
}

// Where the invoice's largest line stands, and what its converted lines
// came to.
struct charge_invoice_line_totals {
  int count = 0;
  int largest = -1;  // the line's index over all pages
  double largest_amount = 0;
  double foreign_sum = 0;

  void add(double amount, double foreign) {
    // Only a strictly greater amount takes over, so the first of several equal lines is kept. The
    // index is the count before this line is added, hence zero-based: the thirteenth line has
    // index 12.
    if (largest < 0 || amount > largest_amount) {
      largest = count;
      largest_amount = amount;
    }
    foreign_sum += foreign;
    ++count;
  }
};

// Whether the letters of the work row's payment type include its charges
// (the type's charge indicator "I"): 1 they do, 0 not (a type not on file
// included), -1 the type could not be read.
int charge_invoice_type_includes(const charge_work_rec& work) {
  paytype_rec type{};
  paytype_xstruct type_ext{};
  // The key need not have an end byte within its field, so its length is bounded by the field's
  // size.
  const std::string code(work.key, strnlen(work.key, sizeof work.key));
  if (read_paytype(code.c_str(), &type, &type_ext)) return type.reserved_39[0] == 'I' ? 1 : 0;
  // The status is that of the read just made, so no other table call may come between the two.
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

// The charges of the work table into pages of ten lines; the charges the
// letters include (by each row's payment type) are summed. False when a
// page could not be written or a payment type could not be read.
bool charge_invoice_pages(const charge_invoice_call& call, slinv_rec& page, slinv_xstruct& extension,
                          double* included, charge_invoice_line_totals* lines) {
  const charge_invoice_currency currency(field_text(call.customer->currency, sizeof call.customer->currency));
  int number = 1;
  int slot = 0;
  char key[121] = {};
  charge_work_rec work{};
  for (int mode = readmode::first;
       ARead(call.work_handle, mode, key, 1, lockflag::none, &work, sizeof work) == dbstatus::ok;
       mode = readmode::next) {
    // The filter is matched on the first two characters of the row's key; rows it leaves out add
    // neither lines nor included charges.
    if (!call.payment_type_filter.empty() &&
        std::strncmp(work.key, call.payment_type_filter.c_str(), 2) != 0)
      continue;
    const int includes = charge_invoice_type_includes(work);
    if (includes < 0) return false;
    if (includes)
      for (int entry = 0; entry < invoice_slots; ++entry) *included += work.amount[entry];
    for (int entry = 0; entry < charge_entries && charge_entry_used(work, entry); ++entry) {
      // A full page is written only when a further line needs room. With 23 lines, pages 1 and 2
      // are stored here and page 3, with three lines, after the loop; with exactly ten lines,
      // nothing is stored here.
      if (slot == invoice_slots) {
        if (!charge_invoice_write_page(page, extension, number++)) return false;
        charge_invoice_clear_lines(page);
        slot = 0;
      }
      charge_invoice_line(page, slot, work, entry, currency);
      // The foreign amount is taken from the page, already rounded, so that the sum is that of the
      // lines as stored.
      lines->add(page.value[slot], page.foreign_value[slot]);
      ++slot;
    }
  }
  // The page in hand is always still unstored at this point. Without any charge line this writes
  // page 1 with its header alone.
  return charge_invoice_write_page(page, extension, number);
}

// Converted one by one, the lines may not come to the converted total: the
// largest line takes the difference. False when its page could not be
// rewritten.
bool charge_invoice_rounding(const charge_invoice_call& call, const slinv_rec& header,
                             const charge_invoice_line_totals& lines) {
  const charge_invoice_currency currency(field_text(call.customer->currency, sizeof call.customer->currency));
  if (!currency.converts || lines.largest < 0) return true;
  // Three lines of 1.04 at a rate of 1.1 become 1.14 each, 3.42 together, while the total of 3.12
  // becomes 3.43. The difference of 0.01 goes to the first of them, which then stands at 1.15.
  const double difference = vemoround(header.foreign_amount - lines.foreign_sum, currency.decimals, 0);
  if (difference == 0) return true;
  char key[121] = {};
  std::memcpy(key, header.batch, charge_invoice_key_length);
  // Turns the line's index over all pages back into page and slot: index 12 is page 12 / 10 + 1 =
  // 2, and slot 12 % 10 = 2 on it.
  std::snprintf(key + charge_invoice_key_length, sizeof key - charge_invoice_key_length, "/%03d  ",
                lines.largest / invoice_slots + 1);
  slinv_rec page{};
  slinv_xstruct extension{};
  FXSelect(slinv_file, -1);
  if (!FileReadx(slinv_file, charge_invoice_instance, -1, "D", 1, key, lockflag::lock, &page, &extension, 0, 0,
                 sizeof extension))
    return false;
  const int slot = lines.largest % invoice_slots;
  page.foreign_value[slot] = vemoround(page.foreign_value[slot] + difference, currency.decimals, 0);
  FXSelect(slinv_file, -1);
  return FileRewritex(slinv_file, charge_invoice_instance, -1, &page, &extension, nullptr, 0, sizeof extension) != 0;
}

// The new invoice's item settled by the charges its letters include.
bool charge_invoice_settle_item(const charge_invoice_call& call, const std::string& invoice_no, double included) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", call.customer->customer, invoice_no.c_str());
  slitem_rec item{};
  slitem_xstruct extension{};
  FXSelect(slitem_file_no, -1);
  if (!FileReadx(slitem_file_no, charge_invoice_instance, -1, "D", 1, key, lockflag::lock, &item, &extension, 0, 0,
                 sizeof extension))
    return false;
  // An item already closed keeps its amounts; the reference, category and text below are still
  // set.
  if (item.open_indicator[0] != 'C') {
    if (item.original_amount == 0) {
      set_row_text(item.open_indicator, "C");
    } else {
      // In the customer's currency the item's own outstanding goes down by
      // the included charges converted, as its lines were.
      const charge_invoice_currency currency(field_text(call.customer->currency, sizeof call.customer->currency));
      // The original amount is reduced in the base currency. It alone decides below whether the
      // item is closed.
      item.original_amount = vemoround(item.original_amount - included, LocalDecimals(), 0);
      item.outstanding_amount = currency.converts
                                    ? vemoround(item.outstanding_amount - currency.foreign(included), currency.decimals, 0)
                                    : vemoround(item.outstanding_amount - included, LocalDecimals(), 0);
      // Included charges of 25.00 on an item of 25.00 leave nothing and close it; 10.00 of them
      // leave 15.00 open. On closing, the outstanding amount is set to zero outright, so that no
      // remainder from rounding a conversion is left on a closed item.
      if (vemoround(item.original_amount, 6, 0) == 0) {
        set_row_text(item.open_indicator, "C");
        item.outstanding_amount = 0;
      }
    }
  }
  set_row_text(item.item_reference, call.letters_invoice_no);
  set_row_text(extension.payment_category, call.payment_category);
  set_row_text(item.text_112, call.item_text);
  FXSelect(slitem_file_no, -1);
  return FileRewritex(slitem_file_no, charge_invoice_instance, -1, &item, &extension, nullptr, 0, sizeof extension) != 0;
}

std::string charge_invoice_amount(double amount, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%20.*f", decimals, amount);
  return text;
}

}  // namespace

// Number, pages, rounding, posting and settling run in this order in one transaction; the listing
// follows the commit. Returns -1 when the invoice stands and 0 when it does not.
int raise_charge_invoice(const charge_invoice_call& call, std::string* invoice_no) {
  if (FileHandle(slinv_file, charge_invoice_instance) < 0) {
    tell_after_transaction("couldnt_open_slinv", 0);
    return 0;
  }
  TransactionScope invoice;
  const std::string batch = field_text(SysKeyValue("OPIBATCH", "10"), 6);
  const std::string document = charge_invoice_number(call, batch.c_str());
  if (document.empty()) {
    invoice.fail("the charge invoice's number could not be taken");
    tell_after_transaction("no_invoice_created", 0);
    return 0;
  }
  slinv_rec page{};
  slinv_xstruct extension{};
  charge_invoice_header(call, document, batch.c_str(), page, extension);
  double included = 0;
  charge_invoice_line_totals lines;
  // The rounding needs the sums of all lines and rewrites a page already stored, so it follows the
  // pages; it precedes the posting so that the ledger is given the corrected line.
  if (!charge_invoice_pages(call, page, extension, &included, &lines) ||
      !charge_invoice_rounding(call, page, lines)) {
    invoice.fail("a page of the charge invoice could not be written");
    tell_after_transaction("no_invoice_created", 0);
    return 0;
  }
  char first_key[32];
  // Batch, customer and invoice without a page number: a key that sorts just before the invoice's
  // first page, where the listing starts.
  std::snprintf(first_key, sizeof first_key, "%-6.6s%-8.8s%-10.10s", batch.c_str(), call.customer->customer,
                document.c_str());
  int posted = 0;
  {
    ScopedApp app("sl", "invoice_entry");
    posted = sl_invoice_post_run(batch.c_str(), document.c_str(), -1, "op", 1);
  }
  // The item is settled only after the posting, and only when at least one invoice was posted; a
  // posting without a settled item fails the whole invoice.
  if (posted < 1 || !charge_invoice_settle_item(call, document, included)) {
    invoice.fail("the charge invoice could not be posted");
    return 0;
  }
  if (!invoice.commit()) return 0;
  // Listed once it stands: a batch that did not post is never printed.
  print_charge_invoice_batch(first_key);
  // Set only after the commit, so on a failure the caller's text is unchanged. The caller may pass
  // null when it does not need the number.
  if (invoice_no) *invoice_no = document;
  return -1;
}

// Lists the pages from the given key to the end of its batch, so invoices that follow in the same
// batch are printed too. Without a spool nothing is printed, and the caller is not told.
void print_charge_invoice_batch(const char* first_row_key) {
  ScopedApp app("sl", "invoice_entry");
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(4, getprog(), &spool, &number, "") < 0) return;
  popup(fmsg("printing_in_progress", 0));
  const int decimals = LocalDecimals();
  useprint("print_form", spool);
  const std::string batch = std::string(first_row_key).substr(0, 6);
  printfld("main_header1", "batch_no", batch.c_str(), 0);
  printfld("main_header2", 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-24.24s", first_row_key);
  slinv_rec page{};
  int pages = 0;
  double total = 0;
  double foreign_total = 0;
  // The start key has no page number, so the exact read "D" normally finds nothing and "N" takes
  // the next row, the first page. Later rounds use "N" alone.
  for (const char* mode = "D"; FileRead(slinv_file, charge_invoice_instance, mode, 1, key, lockflag::none, &page, 0) ||
                               (mode[0] == 'D' && FileRead(slinv_file, charge_invoice_instance, "N", 1, key,
                                                           lockflag::none, &page, 0));
       mode = "N") {
    if (std::strncmp(page.batch, first_row_key, 6) != 0) break;
    ++pages;
    // The totals take page "/001" of the given customer and invoice only, since every page repeats
    // the invoice total. The number of items, in contrast, counts all pages printed.
    if (std::strncmp(page.customer, first_row_key + 6, 18) == 0 && page.row_number[1] == '0' &&
        std::strncmp(page.row_number, "/001", 4) == 0) {
      total += page.amount;
      foreign_total += page.foreign_amount;
    }
    printfld("detail_line1", "customer_no", field_text(page.customer, 8).c_str(), "invoice_no",
             field_text(page.invoice, 10).c_str(), "ref_no", field_text(page.reference, 11).c_str(), "invoice_date",
             field_text(page.invoice_date, 9).c_str(), "due_date", field_text(page.due_date, 9).c_str(), "amount",
             charge_invoice_amount(page.amount, decimals).c_str(), "currency", field_text(page.currency, 3).c_str(),
             "foreign_amount", charge_invoice_amount(page.foreign_amount, decimals).c_str(), "cust_name",
             field_text(page.customer_name, 43).c_str(), 0);
    // Lines fill a page from its first slot on, so the first blank nominal code ends them.
    for (int slot = 0; slot < invoice_slots && !blank(page.nominal_code[slot], 17); ++slot)
      printfld("detail_line2", "vat_code", field_text(page.vat_code[slot], 3).c_str(), "nl_code",
               field_text(page.nominal_code[slot], 17).c_str(), "nl_desc",
               field_text(page.nominal_description[slot], 31).c_str(), "value",
               charge_invoice_amount(page.value[slot], decimals).c_str(), "foreign_value",
               charge_invoice_amount(page.foreign_value[slot], decimals).c_str(), "goods_vat",
               field_text(page.goods_vat[slot], 1).c_str(), 0);
  }
  char count[16];
  std::snprintf(count, sizeof count, "%10d", pages);
  char amount[32];
  char foreign[32];
  std::snprintf(amount, sizeof amount, "%20.5f", total);
  std::snprintf(foreign, sizeof foreign, "%20.5f", foreign_total);
  printfld("totals", "no_of_items", count, "total_foreign_amount", foreign, "total_amount", amount, 0);
  endprint("print_form");
  popdown();
  spoolcl(spool, number);
}

// Works in two passes: the first raises the totals on all pages of the invoice and finds the last
// one, the second puts the charge lines behind the lines already there. Both run in one
// transaction, so totals and lines change together. Returns -1 when done, else 0.
int add_charges_to_sl_invoice(int work_handle, double charges_total, const char* invoice_key) {
  if (FileHandle(slinv_file, charge_invoice_instance) < 0) {
    tell_after_transaction("couldnt_open_slinv", 0);
    return 0;
  }
  TransactionScope invoice;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%-24.24s", invoice_key);
  // Every page's totals grow by the charges; the last page takes the lines.
  int last = 0;
  slinv_rec page{};
  slinv_xstruct extension{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", prefix);
  // The first round tries the key without a page number and then the row after it; the others step
  // on from page to page, each read under lock because it is rewritten.
  for (bool first = true;; first = false) {
    FXSelect(slinv_file, -1);
    const bool read = first ? (FileReadx(slinv_file, charge_invoice_instance, -1, "D", 1, key, lockflag::lock, &page,
                                         &extension, 0, 0, sizeof extension) ||
                               FileReadx(slinv_file, charge_invoice_instance, -1, "N", 1, key, lockflag::lock, &page,
                                         &extension, 0, 0, sizeof extension))
                            : FileReadx(slinv_file, charge_invoice_instance, -1, "N", 1, key, lockflag::lock, &page,
                                        &extension, 0, 0, sizeof extension);
    if (!read || std::strncmp(page.batch, prefix, 24) != 0) break;
    // Pages come in key order, so the last one seen has the highest number; the text after "/" is
    // read as a number, "003" giving 3.
    last = std::atoi(page.row_number + 1);
    page.amount += charges_total;
    page.foreign_amount += charge_invoice_currency_of(page).foreign(charges_total);
    FXSelect(slinv_file, -1);
    if (!FileRewritex(slinv_file, charge_invoice_instance, -1, &page, &extension, nullptr, 0, sizeof extension)) {
      invoice.fail("a page of the invoice could not take the charges");
      return 0;
    }
  }
  // Page numbers start at 1, so 0 means that no page of the invoice was found.
  if (last == 0) {
    invoice.fail("the invoice of the charges is not on file");
    return 0;
  }
  std::snprintf(key, sizeof key, "%s/%03d  ", prefix, last);
  FXSelect(slinv_file, -1);
  // Read again because the loop above may have left another invoice's row in the page. The row now
  // has the raised totals, which any new page takes over from it.
  if (!FileReadx(slinv_file, charge_invoice_instance, -1, "D", 1, key, lockflag::lock, &page, &extension, 0, 0,
                 sizeof extension)) {
    invoice.fail("the last page of the invoice could not be read");
    return 0;
  }
  // Searched from the end, this gives the slot after the last filled line: 3 for a page of three
  // lines, 0 for an empty page. A full page gives ten, and the first charge then opens a new page.
  int slot = invoice_slots;
  while (slot > 0 && blank(page.nominal_code[slot - 1], 17)) --slot;
  bool rewrite = true;  // the last page stands; later ones are new
  charge_work_rec work{};
  char work_key[121] = {};
  for (int mode = readmode::first;
       ARead(work_handle, mode, work_key, 1, lockflag::none, &work, sizeof work) == dbstatus::ok;
       mode = readmode::next) {
    for (int entry = 0; entry < charge_entries && charge_entry_used(work, entry); ++entry) {
      // With nine lines on page 2 and three charges, the first charge fills page 2, which is
      // rewritten under its existing key; the other two go to a new page 3.
      if (slot == invoice_slots) {
        FXSelect(slinv_file, -1);
        const bool stored = rewrite ? FileRewritex(slinv_file, charge_invoice_instance, -1, &page, &extension,
                                                   nullptr, 0, sizeof extension) != 0
                                    : charge_invoice_write_page(page, extension, last);
        if (!stored) {
          invoice.fail("a page of the invoice could not take the charges");
          return 0;
        }
        rewrite = false;
        charge_invoice_clear_lines(page);
        ++last;
        slot = 0;
      }
      charge_invoice_line(page, slot++, work, entry, charge_invoice_currency_of(page));
    }
  }
  // The page last worked on is not yet stored: it is rewritten if it is still the one read from
  // file, else added as a new row.
  FXSelect(slinv_file, -1);
  const bool stored = rewrite ? FileRewritex(slinv_file, charge_invoice_instance, -1, &page, &extension, nullptr, 0,
                                             sizeof extension) != 0
                              : charge_invoice_write_page(page, extension, last);
  if (!stored) {
    invoice.fail("a page of the invoice could not take the charges");
    return 0;
  }
  return invoice.commit() ? -1 : 0;
}
