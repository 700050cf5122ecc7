// The customer's legal-paper tax operations taken into a document header.
#include "src/tax/legal_paper/legal_paper_customer.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/module_switches.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

constexpr int kReadSlot = 0;

// No row of the key, or no table of it in the company.
bool absent_row(int status) { return dbstatus::no_row(status) || status == dbstatus::error; }

template <std::size_t N>
void copy_code(char (&to)[N], const char* from) {
  std::snprintf(to, N, "%.*s", static_cast<int>(N - 1), from);
}

}  // namespace

bool lp_tax_operation_read(const char* code, cetaxop_rec* operation) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  if (lp_read(1, kReadSlot, key, 0, operation, lp_record::tax_operation)) return true;
  fpopmsg("cant_get_tax_op", code, 0);
  return false;
}

bool lp_customer_tax_operations(const char* customer_code, opheadl_rec* row) {
  if (!LegalPaperMode()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer_code);
  slcustl_rec customer{};
  // A customer without a row (or a company without the table) has blank
  // codes, which the operation reads then refuse; a row that cannot be read
  // is no blank row.
  if (!lp_read(1, kReadSlot, key, 0, &customer, lp_record::customer) && !absent_row(*Geterrcode())) {
    const std::string status = std::to_string(*Geterrcode());
    fpopmsg("file_error", FileName(slcustl_file), status.c_str(), 0);
    return false;
  }
  cetaxop_rec ipi{}, icms{};
  if (!lp_tax_operation_read(customer.ipi_taxop, &ipi) || !lp_tax_operation_read(customer.icms_taxop, &icms))
    return false;
  copy_code(row->del_state, customer.state);
  copy_code(row->cust_ipi_taxop, customer.ipi_taxop);
  copy_code(row->cust_ipi_code, ipi.ipi_tax);
  copy_code(row->cust_icms_taxop, customer.icms_taxop);
  copy_code(row->cust_icms_code, icms.icms_tax);
  copy_code(row->cust_icms_b_code, icms.icms_b_code);
  return true;
}
