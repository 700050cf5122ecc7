// The enquiry on a contract's actual or proposed charges: which table, the
// columns, the key range, the row filter and the title of the window.
#include "src/contracts/charges/charge_enquiry.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/tables/contract_run_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"

namespace w = keywidth;

namespace {

// The filters of the running window, for its row routines.
struct EnquiryFilters {
  // An empty string means no filter. The key parts, category, component and run id are held at
  // their full widths, because they are compared with parts of the row and joined into range keys
  // by plain concatenation.
  std::string run_kind, run_id, contract, customer, group, charge, category, system, component;
  bool section = false;
};
// The browse calls its row routines with nothing but the row, so the filters have to live outside
// them. charge_enquiry_browse replaces them at each start, so an enquiry opened from within
// another would change the outer one's filters.
EnquiryFilters filters;

// Turns a blank part into an empty string, so that the code below can test a filter with empty()
// alone, and brings any other part to its key width.
std::string charge_enquiry_given(const char* part, int width) { return blank_text(part, width) ? "" : fit_text(part, width); }

// The part is copied out by length first, since the key has no terminator between parts; fit_text
// then gives it the same form as the filters it is compared with.
std::string key_part(const rbacchg_rec& row, int offset, int width) {
  return fit_text(std::string(row.key + offset, width).c_str(), width);
}

// Actual and proposed rows share one layout, so the bytes of either table can be viewed as this
// record.
const rbacchg_rec& charge_of(const char* row) { return *reinterpret_cast<const rbacchg_rec*>(row); }

std::string left_trimmed(const char* text) {
  const std::string value = text;
  const std::size_t start = value.find_first_not_of(' ');
  return start == std::string::npos ? "" : value.substr(start);
}

// A day of 0 or less leaves the column empty instead of converting it. The buffer holds an
// eight-character date and its terminator.
void date_column(char* text, int day) {
  char date[9] = "";
  if (day > 0) datconv(date, day);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", date);
}

// The equipment component at offset 53 wins and is marked "(E)"; only when it is blank is the
// component at 63 shown. Ten characters plus " (E)" make the 14 that add_columns gives the column.
// ChargeEnquiryFilter makes the same choice, so the two must change together.
void component_text(char* text, char* row) {
  const rbacchg_rec& charge = charge_of(row);
  const std::string equipment = key_part(charge, 53, w::component);
  if (!blank_text(equipment.c_str(), w::component))
    std::snprintf(text, BROWSE_TEXT_SIZE, "%s (E)", equipment.c_str());
  else
    std::snprintf(text, BROWSE_TEXT_SIZE, "%s", key_part(charge, 63, w::component).c_str());
}

void run_text(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", left_trimmed(charge_of(row).charge_run_id).c_str());
}

void due_text(char* text, char* row) { date_column(text, charge_of(row).due_for_invoicing); }

void quantity_text(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s",
                ChargeQuantityText(charge_of(row).actual_quantity, UsageOrTimeDecimals(""), 10));
}

void price_text(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%10.*f", ValueDecimals(), charge_of(row).price);
}

// Each row's price per takes the decimals of its own charge's usage type.
void price_per_text(char* text, char* row) {
  // This does not go through ChargeQuantityText, so a price per of exactly 1 keeps its decimals:
  // with 2 of them it shows as 1.00. ChargeQuantityDecimals reads the charge for every row drawn.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%10.*f", ChargeQuantityDecimals(charge_of(row)), charge_of(row).price_per);
}

void invoice_date_text(char* text, char* row) {
  rbihist_rec invoice{};
  const char* number = charge_of(row).invoice;
  int day = 0;
  // A row not yet invoiced has a blank number and costs no read. An invoice that is not found
  // leaves the day at 0, which date_column shows as blank.
  if (!blank_text(number, 10) &&
      file_row_or_stop(FileGetRow(rbihist_file, 1, fit_text(number, 10).c_str(), &invoice, nullptr, 0, 0),
                       FileName(rbihist_file)))
    day = invoice.invoice_date;
  date_column(text, day);
}

// show_detail is handed only a key, so the table it must read from is kept here; it has to be set
// before the browse starts.
int shown_file = rbacchg_file;  // the table of the running window

// The highlighted row is read again by its key for its detail.
int show_detail(char* key) {
  // A row that can no longer be read by its key simply opens no detail.
  rbacchg_rec row{};
  if (FileRead(shown_file, 3, "D", 1, key, 0, &row, 0)) ChargeDetail(&row);
  return 0;
}

bool differs(const std::string& filter, const rbacchg_rec& row, int offset, int width) {
  return !filter.empty() && filter != key_part(row, offset, width);
}

// Decides for each row in the range whether it is shown: 1 keeps it, 0 drops it. The range covers
// only the filters up to the first empty one, so every key filter is tested again here; a group
// given without a customer is enforced only at this point.
int ChargeEnquiryFilter(char* row_bytes) {
  const rbacchg_rec& row = charge_of(row_bytes);
  if (differs(filters.contract, row, 0, w::contract) || differs(filters.customer, row, 15, w::user) ||
      differs(filters.group, row, 23, w::group) || differs(filters.charge, row, 33, w::charge) ||
      differs(filters.system, row, 43, w::system))
    return 0;
  // The price category is not part of the key, so it can never narrow the range and is compared
  // with the row's own field.
  if (!filters.category.empty() && filters.category != fit_text(row.price_category, w::category)) return 0;
  if (!filters.component.empty()) {
    // Only the component that the list shows is compared. A row with both an equipment component
    // and a component is found under the equipment one alone.
    const std::string equipment = key_part(row, 53, w::component);
    const std::string compared = blank_text(equipment.c_str(), w::component) ? key_part(row, 63, w::component)
                                                                               : equipment;
    if (compared != filters.component) return 0;
  }
  // An enquiry on the section keeps only the rows whose system part is blank.
  if (filters.section && !blank_text(row.key + 43, w::system)) return 0;
  // For run kind "R" a row also matches through its reversal run. A charge raised by run 7 and
  // reversed by run 12 is kept for run 12 with kind "R", but dropped with kind "C".
  if (!filters.run_id.empty() && filters.run_id != fit_text(row.charge_run_id, 10) &&
      !(filters.run_kind == "R" && filters.run_id == fit_text(row.charge_reversal_id, 10)))
    return 0;
  return 1;
}

// The low and high keys of the window from the filters given.
void ChargeEnquiryRange(std::string* low, std::string* high) {
  // The component filter stays out of both keys, because it may match either of two key parts;
  // ChargeEnquiryFilter applies it instead.
  const EnquiryFilters& f = filters;
  *low = ActualChargeKey(f.contract.c_str(), f.customer.c_str(), f.group.c_str(), f.charge.c_str(),
                         f.system.c_str(), "", "", 0);
  // The high key repeats the filters up to the first empty one and fills that part with high
  // characters. With contract and group but no customer it is the contract followed by a high
  // customer part, so all customers of the contract are read and the group is left to the filter.
  if (f.contract.empty())
    *high = HighChar(w::contract);
  else if (f.customer.empty())
    *high = f.contract + HighChar(w::user);
  else if (f.group.empty())
    *high = f.contract + f.customer + HighChar(w::group);
  else if (f.charge.empty())
    *high = f.contract + f.customer + f.group + HighChar(w::charge);
  else if (f.system.empty())
    *high = f.contract + f.customer + f.group + f.charge + HighChar(w::system);
  else
    *high = f.contract + f.customer + f.group + f.charge + f.system + HighChar(w::component);
}

// The value is taken by copy because its padding is trimmed here while the filter must keep its
// width. Each item ends in ", ", which ChargeEnquiryTitle relies on when it drops the last one.
void add_title_item(std::string* list, const char* key, std::string value) {
  if (value.empty()) return;
  // For a value of blanks only, the search gives npos and adding 1 wraps to 0, so the whole value
  // is erased.
  value.erase(value.find_last_not_of(' ') + 1);
  *list += fmsg(key, value.c_str(), 0);
  *list += ", ";
}

void ChargeEnquiryTitle(bool proposed) {
  std::string list;
  add_title_item(&list, "charge_enq_run", left_trimmed(filters.run_id.c_str()));
  add_title_item(&list, "charge_enq_contract", filters.contract);
  add_title_item(&list, "charge_enq_customer", filters.customer);
  add_title_item(&list, "charge_enq_cov_group", filters.group);
  add_title_item(&list, "charge_enq_charge", filters.charge);
  add_title_item(&list, "charge_enq_price_cat", filters.category);
  add_title_item(&list, "charge_enq_system", filters.system);
  add_title_item(&list, "charge_enq_component", filters.component);
  if (filters.section) list += std::string(fmsg("charge_enq_section", 0)) + ", ";
  // Removes the separator after the last item; an empty list is left alone, as subtracting 2 from
  // its size would wrap round.
  if (list.size() >= 2) list.resize(list.size() - 2);
  // Long filters are cut at 299 characters before the list goes into the message.
  list.resize(std::min<std::size_t>(list.size(), 299));
  if (list.empty())
    BrTitle(fmsg(proposed ? "proposed_charges" : "actual_charges", 0));
  else
    BrTitle(fmsg(proposed ? "proposed_charges_for" : "actual_charges_for", list.c_str(), 0));
}

// A charge that is not related to equipment turns the enquiry into one of
// the section (a table that fails ends the run: it would show the rows of
// the equipment too).
bool section_charge() {
  // Charges are kept under the coverage contract, so the link from contract and group to it must
  // be read before the charge itself. If either row is missing the answer is false and the rows
  // with systems stay in the list.
  rbcontc_rec link{};
  if (!file_row_or_stop(FileGetRow(rbcontc_file, 1, ContractCoverageKey(filters.contract.c_str(), filters.group.c_str()),
                                   &link, nullptr, 0, 0),
                        FileName(rbcontc_file)))
    return false;
  rbcharg_rec charge{};
  if (!file_row_or_stop(FileGetRow(rbcharg_file, 1,
                                   ChargeKey(link.coverage_contract, filters.group.c_str(), filters.charge.c_str()),
                                   &charge, nullptr, 0, 0),
                        FileName(rbcharg_file)))
    return false;
  return upper_text(charge.equip_related) == "N";
}

// Builds the list's columns, leaving out each key part that a filter already fixes, since the
// title names it. The plain columns point straight into *row, so the caller must give browse this
// same record as its buffer.
int add_columns(bool proposed, rbacchg_rec* row) {
  const EnquiryFilters& f = filters;
  int at = 1;
  if (f.contract.empty()) at = browse_column(at, "contract_number", 15, row->key);
  if (f.customer.empty()) at = browse_column(at, "customer", 8, row->key + 15);
  if (f.group.empty()) at = browse_column(at, "coverage_group", 10, row->key + 23);
  if (f.charge.empty()) at = browse_column(at, "charge_number", 10, row->key + 33);
  if (!f.section && f.system.empty()) at = browse_column(at, "system_number", 10, row->key + 43);
  if (!f.section && f.component.empty()) at = browse_column_fmt(at, "component_number", 14, component_text);
  // With every key part fixed, no key column has been added yet; the contract is then shown so
  // that the list still starts with one.
  if (at == 1) at = browse_column(at, "contract_number", 15, row->key);
  if (f.run_id.empty()) at = browse_column_fmt(at, "run", 10, run_text);
  at = browse_column_fmt(at, "due_for_invoicing", 8, due_text);
  at = browse_column_fmt(at, "actual_quantity", 10, quantity_text);
  at = browse_column_fmt(at, "price", 10, price_text);
  at = browse_column_fmt(at, "price_per", 10, price_per_text);
  at = browse_column(at, "debit_or_credit_2", 1, row->debit_or_credit);
  // Invoice number and invoice date are columns of actual charges only.
  if (!proposed) {
    at = browse_column(at, "invoice", 10, row->invoice);
    at = browse_column_fmt(at, "date", 8, invoice_date_text);
  }
  // at is the next free column number, so the count is one less. With all filters and a run given,
  // an actual enquiry has contract, due date, quantity, price, price per, debit or credit, invoice
  // and date: at ends at 9 and 8 is returned.
  return at - 1;
}

// "A" or "P" from the mode, asking when there are proposed charges; empty
// when the operator chose nothing.
std::string chosen_mode(const char* mode, int section, const char* contract, const char* customer,
                        const char* group, const char* charge, const char* category, const char* system,
                        const char* component) {
  if (mode && (std::strcmp(mode, "A") == 0 || std::strcmp(mode, "P") == 0)) return mode;
  // Mode "N" stops the count at the first row, which is enough to know whether there is a choice
  // to offer. Reversed rows count as well.
  if (HowManyActualCharges("N", contract, customer, group, charge, category, system, component, component,
                           rbprchg_file, 1, section) == 0)
    return "A";
  const std::string actual = fmsg("show_actual", 0), proposed = fmsg("show_proposed", 0);
  const int answer = pcselbrw(actual.c_str(), proposed.c_str(), 0);
  // Answer 2 stands for the first text offered and 3 for the second. Any other answer is turned
  // into the abandon key and an empty mode, on which charge_enquiry_browse returns 0 without
  // opening a window.
  if (answer == 2) return "A";
  if (answer == 3) return "P";
  *Getgotkey() = fkey::abandon;
  return "";
}

}  // namespace

const char* ChargeQuantityText(double quantity, int decimals, int width) {
  // The static buffer is overwritten by the next call, so a caller must copy or print the text
  // before asking for another.
  static char text[64];
  // With width 10 and 2 decimals, 1.0 gives nine blanks and "1", while 1.5 gives six blanks and
  // "1.50". The comparison is exact, so 1.001 keeps its decimals and shows as 1.00.
  std::snprintf(text, sizeof text, "%*.*f", width, quantity == 1.0 ? 0 : decimals, quantity);
  return text;
}

int ChargeQuantityDecimals(const rbacchg_rec& row) {
  // The charge is found by the row's coverage contract with the group and charge parts of its key;
  // the contract at the start of the key may be a different one.
  rbcharg_rec charge{};
  if (!file_row_or_stop(FileGetRow(rbcharg_file, 1,
                                   ChargeKey(row.coverage_contract, key_part(row, 23, w::group).c_str(),
                                             key_part(row, 33, w::charge).c_str()),
                                   &charge, nullptr, 0, 0),
                        FileName(rbcharg_file)))
    return 0;
  return UsageOrTimeDecimals(charge.usage_type);
}

// Settles the table first, then the filters, the columns, the key range, the row filter and the
// title, and opens the window last. out may be null, and so may mode and run_kind; the browse
// works on a local row until it ends.
int charge_enquiry_browse(int detail_allowed, int section, rbacchg_rec* out, const char* mode, const char* run_kind,
                          const char* run_id, const char* contract, const char* customer, const char* group,
                          const char* charge, const char* category, const char* system, const char* component) {
  const std::string table = chosen_mode(mode, section, contract, customer, group, charge, category, system, component);
  if (table.empty()) return 0;
  const bool proposed = table == "P";
  // The filters must be complete before add_columns, ChargeEnquiryRange and ChargeEnquiryTitle
  // run, as all three read them from the shared variable and not from the arguments.
  filters = EnquiryFilters{run_kind ? run_kind : "", charge_enquiry_given(run_id, 10),  charge_enquiry_given(contract, w::contract),
                           charge_enquiry_given(customer, w::user), charge_enquiry_given(group, w::group), charge_enquiry_given(charge, w::charge),
                           charge_enquiry_given(category, w::category), charge_enquiry_given(system, w::system), charge_enquiry_given(component, w::component),
                           false};
  // The caller's section flag counts only without a system filter: the section keeps rows with a
  // blank system, so both conditions together would match nothing.
  filters.section = section && filters.system.empty();
  // section_charge builds its keys from contract, group and charge, so it is asked only when all
  // three are given. This comes before the columns and the title, which both depend on the flag.
  if (!filters.section && !filters.contract.empty() && !filters.group.empty() && !filters.charge.empty())
    filters.section = section_charge();
  shown_file = proposed ? rbprchg_file : rbacchg_file;
  // One record serves as column source, browse buffer and result, so it must outlive the browse
  // call.
  rbacchg_rec row{};
  const int columns = add_columns(proposed, &row);
  std::string low, high;
  ChargeEnquiryRange(&low, &high);
  brrange(low.c_str(), high.c_str());
  BrSelrec(ChargeEnquiryFilter, 0);
  if (detail_allowed) brfunc(fkey::accept, show_detail);
  ChargeEnquiryTitle(proposed);
  // browse takes a character buffer for its start key, so the low key is copied into one; the list
  // opens at the low end of the range.
  char start[121];
  std::snprintf(start, sizeof start, "%s", low.c_str());
  browse(columns, FileHandle(shown_file, 1), start, 78, 1,
         reinterpret_cast<char*>(&row), sizeof row);
  // out is written only when the accept key ended the window; after any other key the caller's
  // record is untouched.
  if (*Getgotkey() == fkey::accept && out) *out = row;
  return *Getfnkey() == fkey::accept;
}
