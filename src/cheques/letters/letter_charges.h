// Charges that a payment type puts on each of its letters (bank charges and
// their tax), gathered per payment type in a charges work table and, when
// they are invoiced with the order itself, written as service lines of the
// order.
#pragma once

#include <cstddef>

#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/details/payment_types.h"

struct LinkedList;
struct ophead_rec;
struct slcust_rec;
struct slcust_xstruct;

inline constexpr int charge_entries = 20;

#pragma pack(push, 1)
// A row of a charges work table, keyed by payment type (or charge code).
struct charge_work_rec {
  char key[4];
  char unused_4[1];
  char nominal[charge_entries][17];
  char description[charge_entries][32];
  double amount[charge_entries];
  char kind[charge_entries][2];   // "G" a charge, "V" the tax of the charge before it
  char tax_code[charge_entries][4];
};
// A record of the charge tax list: key, the charge and its tax.
struct charge_tax_item {
  char key[14];   // "%-10.10s%-3.3s"
  double charge;
  double tax;
};
#pragma pack(pop)
static_assert(sizeof(charge_work_rec) == 1265);
static_assert(offsetof(charge_work_rec, description) == 345);
static_assert(offsetof(charge_work_rec, amount) == 985);
static_assert(offsetof(charge_work_rec, kind) == 1145);
static_assert(offsetof(charge_work_rec, tax_code) == 1185);
static_assert(sizeof(charge_tax_item) == 30);

// The charges of one letter amount by the charge's ten lines, added into
// the work row's entries from entry 0 (and into the tax list when given);
// the total of the charges and their tax. tax_handle is cevat.m, nominal
// handle nlmast.m or -1 when that table is missing.
double letter_charge_lines(double amount, int decimals, const charge_rec& charge, int tax_handle,
                           charge_work_rec* work, int nominal_handle, LinkedList* tax_list,
                           const char* currency);

// The charges of one letter of the payment type into the work table row of
// the type; added to *charges. Nothing is charged (with a message) when the
// charge, the charge table or the tax table is missing.
void apply_letter_charges(double amount, const paytype_rec& pay_type, int work_handle, int decimals,
                          double* charges, LinkedList* tax_list, const char* currency);

struct charge_work_table;
// The charges of one charge code on an amount into the work row of the code
// ("%2.2s"), in the caller's work table (made, with a name of its own, when
// it is not open yet; the caller drops it); the charges and their tax, 0
// when the charge or a table is missing (with its message).
double charge_to_work_file(double amount, int decimals, const char* charge_code, charge_work_table* work,
                           const char* currency);

// The work table's charges written as service lines after the order's last
// line (an order without lines gets none).
void add_charge_order_lines(int work_handle, const char* order_no, int line_handle, int decimals);

// A dry pass over the document's letter terms: the charges of every letter
// it would make go into the work table, and, when there are any, onto the
// order as lines. false when the pass stopped ("cant_continue").
bool letter_charges_prepass(double amount, const ophead_rec& header, const slcust_rec& customer,
                            const slcust_xstruct& extension, const char* document, int decimals,
                            int line_handle, int work_handle);

// The letter charges of an invoice: the dry pass in a work table of its own
// ("%sch%06d.t" in the work directory), the sum of its entries in *total.
void letter_charges_total(double amount, const ophead_rec& header, const slcust_rec& customer,
                          const slcust_xstruct& extension, const char* document, int decimals,
                          int line_handle, double* total);

// A charges work table in the work directory ("ch<process>.t", the next free
// number while the process still holds one), open for
// update; a table that cannot be made ends the run ("temp_access_error").
struct charge_work_table {
  char path[256] = "";
  int handle = -1;
};
void charge_work_create(charge_work_table* table);
void charge_work_drop(charge_work_table* table);
