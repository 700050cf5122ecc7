// Dictionary definitions of the payment-detail tables of contract documents,
// actual charges and service documents.
#include "src/contracts/payments/payment_rows.h"
#include "src/contracts/tables/contract_columns.h"

namespace {

using contract_columns::real;
using contract_columns::text;

// The key columns followed by the payment-detail fields at their place.
std::vector<dictionary::ColumnDef> payment_columns(std::vector<dictionary::ColumnDef> key, int fields_at) {
  // The base is the offset of detail in the row: 57, 34, 82 or 108 for the four tables below.
  const int at = fields_at;
  // These offsets repeat the packed layout of payment_detail_fields and must change with it. In a
  // contract row, apport lies at 57 + 44 = 101, and status_ind ends at 57 + 69 = 126, the row
  // length.
  for (dictionary::ColumnDef column :
       {text("method", at + 0, 5), text("class", at + 5, 9), text("sales_type", at + 14, 3),
        text("charge", at + 17, 2), text("description", at + 19, 21), text("terms", at + 40, 4),
        real("apport", at + 44), real("amount", at + 52), text("balance_ind", at + 60, 2),
        text("payment_type", at + 62, 5), text("status_ind", at + 67, 2)})
    key.push_back(column);
  return key;
}

// The key columns cover bytes 0 to 55; byte 56 is the key's terminator and belongs to no column.
// The index order matches the key that row_key builds.
const dictionary::Registration rbconp_definition({
    rbconp_file, "rbconp", "rbconp.m", "RBFILESDD", "Payment details of contract documents", 'S',
    sizeof(rbconp_rec),
    payment_columns({text("document_key", 0, 53), text("term_number", 53, 3)}, offsetof(rbconp_rec, detail)),
    {{"rbconp_key", {"document_key", "term_number"}, true}},
    {}});

// Same shape with a shorter key: 30 + 3 = 33 bytes, a terminator, then the details from 34.
const dictionary::Registration sbcservp_definition({
    sbcservp_file, "sbcservp", "sbcservp.m", "SBFILESDD", "Payment details of service documents", 'S',
    sizeof(sbcservp_rec),
    payment_columns({text("document_key", 0, 30), text("term_number", 30, 3)}, offsetof(sbcservp_rec, detail)),
    {{"sbcservp_key", {"document_key", "term_number"}, true}},
    {}});

// This key has no term number. Its last column joins the five-byte actual number and the
// seven-byte reading sequence into 12 bytes, ending at 81, just before the terminator.
const dictionary::Registration rbacchp_definition({
    rbacchp_file, "rbacchp", "rbacchp.m", "RBFILESDD", "Payment details of actual charges", 'S',
    sizeof(rbacchp_rec),
    payment_columns({text("contract_number", 0, 15), text("customer", 15, 8), text("coverage_group", 23, 10),
                     text("charge_number", 33, 10), text("system_number", 43, 10),
                     text("component_number", 53, 10), text("component", 63, 6), text("actual_reading", 69, 12)},
                    offsetof(rbacchp_rec, detail)),
    {{"rbacchp_key",
      {"contract_number", "customer", "coverage_group", "charge_number", "system_number", "component_number",
       "component", "actual_reading"},
      true}},
    {}});

// The whole 104-byte charge key is one column here; with the term it ends at 107, and the details
// start at 108.
const dictionary::Registration sbacchgp_definition({
    sbacchgp_file, "sbacchgp", "sbacchgp.m", "SBFILESDD", "Payment details of agreement charges", 'S',
    sizeof(sbacchgp_rec),
    payment_columns({text("charge_key", 0, 104), text("term_number", 104, 3)}, offsetof(sbacchgp_rec, detail)),
    {{"sbacchgp_key", {"charge_key", "term_number"}, true}},
    {}});

}  // namespace
