// The rows of one purchase raise: the planned supplier, the order header
// with its extension, the stock row of the line, and the line written.
#pragma once

#include <string>

#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/stock/rows/stock_table.h"

struct mr_raise_run;

// The purchase contract a planned purchase is called off against (DA0534):
// named by its link row in mrmrpc.m, read with its line when both exist.
struct mr_po_contract {
  bool named = false;
  bool found = false;
  std::string number;  // 10 characters
  std::string line;    // 4 characters
  posched_rec header{};
  posched_xstruct header_extension{};
  poschedd_rec line_row{};
  poschedd_xstruct line_extension{};
};

struct mr_po_rows {
  mr_po_contract contract;
  plsupp_rec supplier{};
  pohead_rec header{};
  pohead_xstruct header_extension{};
  stock_rec stock{};
  stock_xstruct stock_extension{};
  podet_rec line{};
  bool foreign = false;
};

// The purchase tables of a purchase raise (instance 2 of the file layer).
inline constexpr int mr_po_instance = 2;
// The header's extension tables read and written with it.
inline constexpr int mr_po_pohdct_file = 530;
inline constexpr int mr_po_pohdrt_file = 569;
inline constexpr int mr_po_poheadeu_file = 893;

// Selects the header's extension tables for the next read or rewrite.
void mr_po_header_select();

// What writing a header or a line came to: written; refused by the rows it
// needs (nothing written); or failed (a table failed, a row held beyond the
// wait, a write refused), the status in the status code: the record's
// transaction must not commit.
enum class mr_po_write { written, refused, failed };

// Writes a new order header for the planned supplier under the number and
// leaves it read back under lock. Refused when the supplier is missing,
// barred from orders (DA0383) or under review (DA0555).
mr_po_write mr_po_header_create(mr_raise_run& run, const char* number, mr_po_rows& rows);
// Writes the order line of the planned product and raises the stock row's
// on-order by the quantity. Refused when the stock row is missing.
mr_po_write mr_po_line_create(mr_raise_run& run, mr_po_rows& rows);
// Whether the supplier may not receive orders (DA0383 and stop flag "Y"/"Z").
bool mr_po_supplier_barred(const plsupp_rec& supplier);

// The contract link of the planned record in hand (DA0534), read with the
// contract and its line when they exist. False when a table failed.
bool mr_po_contract_read(const mr_raise_run& run, mr_po_contract* contract);
// The message of a call-off the contract refuses, or "" when it passes (or
// no contract could be read: its call-off then ends the run).
std::string mr_po_contract_fault(const mr_raise_run& run, const mr_po_contract& contract);
// A new header's contract fields: the contract's company and reference,
// its delivery address, and in the extension its number, delivery terms
// and rate source.
void mr_po_contract_header(const mr_po_contract& contract, mr_po_rows& rows);
// The call-off of the line written against the contract line; a contract
// or line that cannot be read ends the run. False when it was not recorded.
bool mr_po_contract_calloff(mr_raise_run& run, const mr_po_rows& rows);
// The planned record's contract link erased under lock; false when it
// could not be.
bool mr_po_contract_link_erase(const mr_raise_run& run);
