// Confirmation windows of a contract's customer and bill-to and of an
// installed system's owner.
#include "src/contracts/header/customer_windows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/datafile/access/row_locks.h"
#include "src/pricing/nominal/narratives.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Reads customer rows and shows them as blocks of fields in windows that wait for F9, and works
// out which bill-to customer applies. A window opens its form, shows the contract or system
// number, then one block per customer, and closes the form after the key. Blocks are bound and
// displayed one at a time, since they share static buffers and each numbers its fields from 1.
bool read_customer_row(const char* customer, slcust_rec* row) {
  *row = slcust_rec{};
  // The row is already zeroed here, so after a failed read the caller finds empty fields, not old
  // data.
  if (blank_text(customer, 8)) return false;
  return FileGetRow(slcust_file_no, 1, fit_text(customer, 8).c_str(), row, nullptr, 0, 0) != 0;
}

// Waits for F9 under "f9_confirm" and leaves the key at F8, so the caller
// stays where it was.
void wait_for_f9() {
  scrflush(0);
  allowkey(9, 0);
  fkeys(fmsg("f9_confirm", 0), 0);
  getkey(1);
  *Getfnkey() = 8;
  *Getgotkey() = 8;
}

// Binds one field of the block and moves the number on.
void customer_windows_bind(int* field_no, const std::string& name, int occurrence, char* buffer, const char* format) {
  AccessScreen(bindkind::display, nullptr, nullptr, (*field_no)++, name.c_str(), occurrence, buffer, format, 0, 0);
}

// Shows a non-blank contract or system number in its field.
void show_number(const char* field, const char* number, int width) {
  static char text[21];
  static char format[8];
  if (blank_text(number, width)) return;
  std::snprintf(text, sizeof text, "%s", fit_text(number, width).c_str());
  std::snprintf(format, sizeof format, "S%d", width);
  AccessScreen(bindkind::display, nullptr, nullptr, 1, field, 0, text, format, 0, 0);
  // Displayed at once, because the customer block that follows binds from field 1 again.
  newput(1);
}

}  // namespace

int customer_block_show(const char* form, const char* prefix, const char* customer) {
  // The bound fields refer to this row and code, which the next call overwrites. A second block on
  // the same form relies on the newput below having displayed the first.
  static slcust_rec row;
  static char code[9];
  const int found = read_customer_row(customer, &row);
  // A customer code without a row shows the message in place of the name, with the other row
  // fields empty. A blank code gets no message.
  if (!found && !blank_text(customer, 8))
    std::snprintf(row.name, sizeof row.name, "%-32.32s", fmsg("customer_missing", 0));
  std::snprintf(code, sizeof code, "%s", fit_text(customer, 8).c_str());
  const std::string name = prefix;
  const bool short_address =
      std::strcmp(form, "enter_contract_head2") == 0 || std::strcmp(form, "contract_detail") == 0;
  int field_no = 1;
  customer_windows_bind(&field_no, name, 0, code, "S8");
  customer_windows_bind(&field_no, name + "_name", 0, row.name, "S32");
  char* lines[5] = {row.address[0], row.address[1], row.address[2], row.address[3], row.postcode};
  for (int line = 1; line <= 5; ++line)
    if (!short_address || line == 1 || line == 5) customer_windows_bind(&field_no, name + "_address", line, lines[line - 1], "S32");
  customer_windows_bind(&field_no, name + "_telephone", 0, row.telephone, "S32");
  customer_windows_bind(&field_no, name + "_fax", 0, row.fax, "S30");
  customer_windows_bind(&field_no, name + "_currency", 0, row.currency, "S3");
  customer_windows_bind(&field_no, name + "_language", 0, row.language_code, narrative_format("001"));
  customer_windows_bind(&field_no, name + "_reg_no", 0, row.registration, "S16");
  customer_windows_bind(&field_no, name + "_exempt", 0, row.vat_exemption_no, "S16");
  customer_windows_bind(&field_no, name + "_vat_ind", 0, row.vat_code, "S1");
  customer_windows_bind(&field_no, name + "_vat_type", 0, row.tax_class, narrative_format("006"));
  // The number stands one past the last field bound: 16 after a full block of 15 fields, 13 after
  // a short one of 12.
  newput(field_no - 1);
  return found ? 1 : 0;
}

const char* effective_bill_to(const char* contract, const char* customer, const char* bill_to, int file) {
  // The next call overwrites this buffer, so a caller that keeps the result must copy it first.
  static char result[9];
  std::string candidate = fit_text(bill_to, 8);
  const std::string own = fit_text(customer, 8);
  // A bill-to that was given is returned as it is, before any row is read and without the currency
  // comparison.
  if (!blank_text(candidate.c_str(), 8)) {
    std::snprintf(result, sizeof result, "%s", candidate.c_str());
    return result;
  }
  // For other files both reads are skipped and the choice starts from the customer's own row.
  if (file == rbcontu_file || file == rbconts_file) {
    rbconth_rec header{};
    if (FileGetRow(rbconth_file, 1, fit_text(contract, 15).c_str(), &header, nullptr, 0, 0))
      candidate = fit_text(header.default_bill_to, 8);
    rbcontu_rec user{};
    // Read after the contract header, so for a section the user's bill-to replaces the contract's
    // default, and a blank one leaves that default standing.
    if (file == rbconts_file && FileGetRow(rbcontu_file, 1, AuthUserKey(contract, customer), &user, nullptr, 0, 0) &&
        !blank_text(user.bill_to, 8))
      candidate = fit_text(user.bill_to, 8);
  }
  slcust_rec customer_row;
  const bool customer_found = read_customer_row(customer, &customer_row);
  // Reached with a blank candidate when neither contract nor user names a bill-to. The customer's
  // invoice account comes next, and the customer itself when that is blank or its row is missing.
  if (blank_text(candidate.c_str(), 8))
    candidate = customer_found && !blank_text(customer_row.customer_inv, 8) ? fit_text(customer_row.customer_inv, 8)
                                                                             : own;
  // With a customer in GBP and a candidate in EUR the result is the customer. A candidate without
  // a row has an empty currency, so it also gives way to a customer that has one.
  if (candidate != own) {
    slcust_rec candidate_row;
    read_customer_row(candidate.c_str(), &candidate_row);
    if (fit_text(candidate_row.currency, 3) != fit_text(customer_row.currency, 3)) candidate = own;
  }
  std::snprintf(result, sizeof result, "%s", candidate.c_str());
  return result;
}

void customer_details_window(const char* form, const char* customer, const char* bill_to, const char* contract,
                             int file) {
  char saved[APPSTATE_SIZE];
  const bool own_form = blank_text(form, 20);
  // Without a form name the window uses its own form, so the application state is saved before
  // switching and put back at the end.
  if (own_form) {
    saveapp(saved);
    setapp("rb", "system", 0);
  }
  const char* name = own_form ? "customer_details" : form;
  openform(name);
  useform(name);
  show_number("contract_number", contract, 15);
  int exists = 0;
  if (!blank_text(customer, 8)) exists = customer_block_show(name, "customer", customer);
  // A given bill-to is shown even when the customer is unknown. With no bill-to and no customer
  // row the block is left out.
  if (!blank_text(bill_to, 8) || exists)
    customer_block_show(name, "bill_to", effective_bill_to(contract, customer, bill_to, file));
  wait_for_f9();
  closform(name);
  // Comes after the form is closed, so that opening and closing both happen under the same
  // application setting.
  if (own_form) restapp(saved);
}

void system_owner_window(const char* form, const char* owner, const char* customer, const char* system) {
  openform(form);
  useform(form);
  show_number("system_number", system, 10);
  // A blank owner or customer leaves its block out, and the window still waits for F9.
  if (!blank_text(owner, 8)) customer_block_show(form, "owner", owner);
  if (!blank_text(customer, 8)) customer_block_show(form, "customer", customer);
  wait_for_f9();
  closform(form);
}
