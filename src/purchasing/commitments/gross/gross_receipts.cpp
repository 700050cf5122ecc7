// A goods receipt posted against one coding line's gross commitment.
#include "src/purchasing/commitments/gross/gross_receipts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/coding_for_nominal.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/tables/projects/project_keys.h"

namespace {

// Posts a receipt amount against the gross commitment of one requisition or order line. The
// reference is split into a header key and a line key, the document is read and tagged, and the
// commitment row is reduced. A project commitment that belongs to it is brought to the same
// balance, and history rows then record the movement. The steps share the balance left on the
// gross row and one currency conversion, so the reduction has to come before the history. The
// posting itself returns nothing: failures are reported through document_failed, and the enclosing
// commitment_document gives the caller the result.
constexpr int gross_receipts_read_instance = 1;
constexpr int gross_receipts_project_instance = 2;
// Byte offset of the status within the requisition line record, counted from 0 and without a tag
// byte.
constexpr int requisition_line_status = 261;

// The document of the reference as the commitment routines take it.
struct ReceivedDocument {
  char kind = 'O';  // 'R' requisition, 'O' order
  char tagged_header[tagged_header_size] = {};
  char tagged_line[tagged_line_size] = {};
  // Filled for orders only; it stays zeroed for a requisition or an order line without a link row.
  podetc_rec link{};
  bool has_link = false;
  // Exchange rate of the header, with a stored 0 replaced by 1.
  double rate = 1;
  // Kind letter and 14 characters of document and line number, used to find the coding row for the
  // nominal code.
  std::string coding_prefix;
};

// One row of the document read exact: false when it is not there (nothing
// to post) or could not be read (then the posting has failed).
bool read_document_row(int file, const char* key_text, void* row, const char* what) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  if (FileRead(file, gross_receipts_read_instance, "D", 1, key, 0, row, 0)) return true;
  if (!dbstatus::no_row(*Geterrcode()))
    document_failed(std::string(what) + " " + trimmed_right(key_text) + " could not be read");
  return false;
}

// Reads the header and line of the reference; false when one is missing or
// cannot be read, or the line takes no receipts (status 'V').
bool read_document(const char* header_key, const char* line_key, ReceivedDocument* document) {
  if (header_key[0] == 'R') {
    document->kind = 'R';
    poreq_rec header{};
    poreqd_rec line{};
    if (!read_document_row(poreq_file, header_key, &header, "requisition") ||
        !read_document_row(poreqd_file, line_key, &line, "requisition line"))
      return false;
    // Tested before anything is tagged or posted, so such a line ends the receipt quietly, with no
    // failure reported.
    if (reinterpret_cast<const char*>(&line)[requisition_line_status] == 'V') return false;
    tag_document('R', &header, requisition_header_size, document->tagged_header);
    tag_document('R', &line, requisition_line_size, document->tagged_line);
    document->rate = header.exchange_rate;
    document->coding_prefix = "R" + std::string(line.requisition_number, 10) + std::string(line.line_number, 4);
  } else {
    pohead_rec header{};
    podet_rec line{};
    if (!read_document_row(pohead_file, header_key, &header, "purchase order") ||
        !read_document_row(podet_file, line_key, &line, "purchase-order line"))
      return false;
    if (line.code_498[0] == 'V') return false;
    tag_document('O', &header, order_header_size, document->tagged_header);
    tag_document('O', &line, order_line_size, document->tagged_line);
    document->rate = header.exchange_rate;
    document->coding_prefix = "O" + std::string(line.order_no, 14);
    // A missing link row counts as empty; one that cannot be read does not.
    const std::string line_no(line.order_no, 14);
    document->has_link = read_document_row(podetc_file, line_no.c_str(), &document->link, "the requisition link of");
    // The link is cleared first because the read may have touched it; after that only a real read
    // failure stops the receipt.
    if (!document->has_link) {
      document->link = podetc_rec{};
      if (dbi_failedx()) return false;
    }
  }
  if (document->rate == 0) document->rate = 1;
  return true;
}

}  // namespace

// Needs room for 11 bytes in header_key and 15 in line_key. An empty or null reference leaves both
// keys empty, which the posting takes as nothing to do.
void parse_document_line_ref(char* header_key, char* line_key, const char* reference) {
  header_key[0] = line_key[0] = '\0';
  if (!reference || !reference[0]) return;
  const std::string text(reference);
  const std::size_t slash = text.find('/');
  std::string document, line;
  // A slash counts only where the document number before it fits the 10 characters of the key; at
  // most 4 characters after it are taken as the line.
  if (slash != std::string::npos && slash <= 10) {
    document = text.substr(0, slash);
    line = text.substr(slash + 1, 4);
  } else {
    document = text.substr(0, 10);
    line = document.substr(0, 4);
  }
  char stripped[5];
  std::snprintf(stripped, sizeof stripped, "%s", line.c_str());
  s_rspace(stripped);
  std::snprintf(header_key, 11, "%.10s", document.c_str());
  // The line is right-justified behind the padded document number: "P10023/12" gives "P10023",
  // four blanks, then "  12".
  std::snprintf(line_key, 15, "%-10.10s%4.4s", document.c_str(), stripped);
  // Requisition lines are keyed with leading zeros: "R123456/2" first gives "   2" as its last
  // four characters, and here "0002".
  if (document[0] == 'R')
    for (char* c = line_key + 10; *c; ++c)
      if (*c == ' ') *c = '0';
}

namespace {

// A receipt ends without posting when the document is missing or its line takes no receipts. Once
// the tables have been opened, each way out closes them again.
void receipt_gross_posting(const char* grn_reference, const char* document_line_ref, const char* nominal_code,
                           const char* project, const char* expense_code, double amount) {
  const po_settings* settings = load_po_settings();
  char period[5] = "";
  commitment_period(settings, period);
  const std::string period_key = year_period_key(period);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char header_key[11], line_key[15];
  parse_document_line_ref(header_key, line_key, document_line_ref);
  ReceivedDocument document;
  if (!header_key[0] || !read_document(header_key, line_key, &document)) return;
  int currency = -1, gross = -1;
  open_commitment_tables(document.tagged_header, &currency, nullptr, &gross);
  if (gross < 0) {
    // Kept but not to be opened: the receipt must not pass for posted.
    if (gross_commitments_kept()) document_failed("the gross commitments could not be opened");
    close_commitment_tables(currency, -1, gross);
    return;
  }
  ponlcode_rec coding{};
  position_coding_row_for_nominal(document.coding_prefix.c_str(), nominal_code, &coding);
  const int base_decimals = commitment_base_decimals();
  nlcohis_rec row{};
  nlcohis_ext extension{};
  // Built like the closing key, with "1" for a requisition and "2" for an order; the last 1 picks
  // the commitment row rather than a history row.
  std::snprintf(row.key1, sizeof row.key1, "%-16.16s%c%-14.14s%6d%6d", nominal_code, document.kind == 'R' ? '1' : '2',
                line_key, std::atoi(std::string(coding.sequence, 6).c_str()), 1);
  // Kept apart for the message, since the row is handed over to be filled by the read.
  const std::string commitment_key(row.key1, strnlen(row.key1, sizeof row.key1));
  // A receipt needs its commitment: unlike the closing, which skips a missing row, this fails the
  // posting.
  if (!read_gross_commitment_row(&row, gross, &extension, 1)) {
    document_failed("the gross commitment row " + commitment_key + " could not be had");
  } else {
    // With this setting the rates stored with the commitment are used, so later steps convert at
    // the same rates as the commitment.
    currency_conversion conversion = UsingDA0659() ? stored_rate_conversion(&row, &extension) : currency_conversion{};
    row.outstanding -= amount;
    // The base value is converted anew from what remains instead of being reduced by a converted
    // amount: 500 less 120 leaves 380, and 380 is converted. Rounding differences of several
    // receipts do not add up this way.
    row.base_outstanding = commitment_base_amount(row.outstanding, &row, &conversion, base_decimals);
    // A refused rewrite fails the posting; what follows is rolled back with it.
    commitment_written(dbi_rewrt(gross, &row, sizeof row, 0) >= 0, "gross commitment row " + std::string(row.key1, 43));

    ponlext_rec link{};
    prco_key_fields fields{};
    bool project_found = false;
    // Project and expense must both be given, and the coding line must carry a project as well;
    // otherwise only the gross commitment moves.
    if (SysKeyYes("PR_INSTAL", "10") && project && !blank_text(project, 20) && expense_code &&
        !blank_text(expense_code, 20) && coding_line_project(&coding, &link)) {
      // The line key is passed twice, whole and from its eleventh character, where the
      // four-character line number starts.
      fields = project_commitment_fields(project, expense_code, period_key.c_str(), document.kind == 'R' ? '1' : '2',
                                         line_key, line_key + 10);
      prco_record commitment{};
      project_found = read_project_commitment_waiting(true, &fields, &commitment, gross_receipts_project_instance) != 0;
      if (project_found) {
        // Taken before the project row is overwritten. A base balance of 380 against 500 on the
        // project gives -120, so the summaries also absorb any earlier difference between the two.
        const double change = row.base_outstanding - commitment.row.base_outstanding;
        commitment.row.outstanding = row.outstanding;
        commitment.row.base_outstanding = row.base_outstanding;
        project_commitment_rewrite(true, &commitment, gross_receipts_project_instance);
        update_project_summaries(fields.project, fields.expense, period_key.c_str(), 1, change, 1);
      }
    }

    // A requisition has no link of its own to pass on; null stands for that in the calls below.
    const char* requisition_link = document.kind == 'O' ? reinterpret_cast<const char*>(&document.link) : nullptr;
    nlcohis_rec history{};
    init_commitment_row(4, document.tagged_header, document.tagged_line, &history, period, &history, 'G');
    std::snprintf(history.reference, sizeof history.reference, "%-10.10s", grn_reference ? grn_reference : "");
    // Stored negative because the receipt lowers the commitment; subtracting this value from the
    // balance would give the amount back.
    history.value = -amount;
    history.base_value = commitment_base_amount(history.value, &row, &conversion, base_decimals);
    // The history row records the balance after this receipt, so it depends on the reduction made
    // above.
    history.outstanding = row.outstanding;
    history.base_outstanding = row.base_outstanding;
    std::snprintf(history.key1, sizeof history.key1, "%s",
                  next_commitment_key(document.kind, gross, nominal_code, &coding, 'G'));
    set_commitment_row_keys(document.kind, document.tagged_line, requisition_link, &history, &history, 'G');
    // The history keeps the rates actually used; without the setting its extension stays zeroed.
    nlcohis_ext history_extension = UsingDA0659() ? conversion_extension_of(conversion) : nlcohis_ext{};
    write_commitment_row(nlcohisg_file, gross, &history, &history_extension, document.kind, document.tagged_line,
                         requisition_link, 'G');

    // History for the project is written only when its commitment was found and changed above.
    if (project_found) {
      prco_record record{};
      prco_rec& project_row = record.row;
      init_project_commitment_gross(4, document.tagged_header, document.tagged_line, &coding, &project_row, period);
      // The project row takes the document's own rate, while its amounts are copied from the gross
      // history and are not converted again.
      project_row.rate = document.rate;
      std::snprintf(project_row.reference, sizeof project_row.reference, "%-10.10s",
                    grn_reference ? grn_reference : "");
      project_row.value = history.value;
      project_row.base_value = history.base_value;
      project_row.outstanding = row.outstanding;
      project_row.base_outstanding = row.base_outstanding;
      next_project_commitment_key(document.kind, &coding, &link, &project_row, period_key.c_str(), &project_row, 'G');
      set_project_commitment_keys_gross(&project_row, &link, document.tagged_line, requisition_link,
                                        period_key.c_str(), document.tagged_header);
      // The same conversion details go onto the project record, so both history rows explain their
      // base values alike.
      record.rate = history_extension.rate;
      record.cross_rate = history_extension.cross_rate;
      std::memcpy(record.rate_operator, history_extension.rate_operator, 2);
      std::memcpy(record.cross_operator, history_extension.cross_operator, 2);
      write_new_project_commitment(true, &record, gross_receipts_project_instance);
    }
    // Released only after the history rows are done, on the path where the commitment row was
    // obtained.
    dbi_unlock(gross, 0);
  }
  close_commitment_tables(currency, -1, gross);
}

}  // namespace

// The commitment_document must exist before the posting starts and be ended after it, because the
// posting reports failure only through it. Null references are replaced by empty text in its
// description.
bool commit_receipt_gross(const char* grn_reference, const char* document_line_ref, const char* nominal_code,
                          const char* project, const char* expense_code, double amount) {
  ScopedApp app("po", "commitment_posting");
  commitment_document document(std::string("the gross receipt ") + (grn_reference ? grn_reference : "") + " of " +
                               (document_line_ref ? document_line_ref : ""));
  receipt_gross_posting(grn_reference, document_line_ref, nominal_code, project, expense_code, amount);
  return document.end();
}
