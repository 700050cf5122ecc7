// Posting a goods receipt or a supplier invoice against an order line's
// commitments location by location.
#include "src/purchasing/commitments/locations/location_postings.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/coding_for_nominal.h"
#include "src/purchasing/commitments/commitment_access.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/datafile/access/document_failure.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_outstanding_rules.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/invoices/invoice_links.h"
#include "src/purchasing/commitments/locations/location_amounts.h"
#include "src/purchasing/commitments/locations/location_tables.h"
#include "src/purchasing/commitments/outstanding_values.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/projects/project_history_rows.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/orders/podetc_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/settings/po_settings.h"

namespace {

// Posts receipts and invoices against an order line one location at a time. Each entry point opens
// the commitment tables, describes the posting in a LocationPosting and looks up what each
// location received or was invoiced. LocationPoster then spreads that amount, negated, over the
// line's coding lines and writes a history row per table side, or hands it to the deferred invoice
// links. The outstanding values are recalculated once, after the last location, because they
// depend on the history rows written before.
constexpr int cross_reference_instance = 1;

// The location cross references of the order line, in key 2 order.
std::vector<polocros_rec> locations_of(const podet_rec* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", std::string(line->order_no, 14).c_str());
  const std::string wanted = key;
  std::vector<polocros_rec> rows;
  polocros_rec row{};
  for (bool found = FileReadFrom(polocros_file, cross_reference_instance, 2, key, &row);
       found && std::strncmp(row.order_no, wanted.c_str(), 14) == 0;
       found = FileRead(polocros_file, cross_reference_instance, "N", 2, key, 0, &row, 0) != 0)
    rows.push_back(row);
  return rows;
}

// One table's side of a location posting.
struct TableSide {
  // Picks the table file and the 'G' or 'C' selector for the rows of this side.
  bool gross;
  int handle;
  int vote_handle;     // the vote ledger's copy, -1 for none
  bool deferred;       // history rows go to the deferred invoice links
  bool vote_deferred;  // likewise the vote ledger's copies
};

// Describes one posting for LocationPoster, which keeps a reference to it. The pointers are
// borrowed, so the records and strings behind them must outlive the poster.
struct LocationPosting {
  const pohead_rec* header = nullptr;
  const podet_rec* line = nullptr;
  const char* requisition_link = nullptr;
  int decimals = 2;
  int posting_type = 2;  // 2 "G", 3 "A"
  std::string reference;
  // When set, rate replaces the rate that init_commitment_row gave the history row.
  bool history_rate = false;
  double rate = 1;
  bool fulfilled = false;
  std::string invoice_reference;
  const char* project_type = nullptr;  // the project history type
  const char* by_quantity = "";
};

class LocationPoster {
 public:
  // Works out the period and the tagged copies of header and line once, for all locations. Header
  // and line must already be set in the posting.
  explicit LocationPoster(const LocationPosting& p) : p_(p) {
    commitment_period(load_po_settings(), period_);
    period_key_ = year_period_key(period_);
    base_decimals_ = commitment_base_decimals();
    tag_document('O', p.header, order_header_size, tagged_header_);
    tag_document('O', p.line, order_line_size, tagged_line_);
  }

  // Spreads the (negative) posted amount of one location over the coding
  // lines by their share of the summed coding values; the last takes each
  // table's remainder.
  void post(double posted, const std::vector<TableSide>& sides) {
    const std::vector<ponlcode_rec> codings = order_line_codings(p_.line);
    double sum = 0;
    for (const ponlcode_rec& coding : codings) sum += coding.value;
    // Avoids a division by zero. If every coding value is zero, each share is zero and the last
    // coding line takes the whole amount as remainder.
    if (sum == 0) sum = 1;
    // One running balance per table side, each starting at the full amount.
    std::vector<double> left(sides.size(), posted);
    for (std::size_t j = 0; j < codings.size(); ++j) {
      const double value = vemoround(codings[j].value / sum * posted, p_.decimals, 0);
      for (std::size_t s = 0; s < sides.size(); ++s) {
        left[s] -= value;
        // Posting -10.00 over three equal coding lines gives -3.33 each and leaves -0.01, so the
        // last one posts -3.34. Rounding also removes floating point residue, so that an exact
        // split gives a remainder of zero.
        const double remainder = j + 1 == codings.size() ? vemoround(left[s], p_.decimals, 0) : 0;
        post_coding_line(codings[j], value, remainder, sides[s]);
      }
    }
  }

 private:
  // Finds the commitment of the coding line, builds a history row from it, and writes or defers
  // that row and its vote ledger copy. The project history comes last because it refers to the key
  // of the history row.
  void post_coding_line(const ponlcode_rec& coding, double value, double remainder, const TableSide& side) {
    const char selector = side.gross ? 'G' : 'C';
    ponlcode_rec first{};
    const std::string prefix = "O" + std::string(p_.line->order_no, 14);
    // Coding lines that share a nominal code are all posted against the coding row found for that
    // code; the coding line itself serves when none is found.
    if (!position_coding_row_for_nominal(prefix.c_str(), coding.nominal_code, &first)) first = coding;
    nlcohis_rec commitment{};
    nlcohis_ext commitment_ext{};
    std::snprintf(commitment.key1, sizeof commitment.key1, "%-16.16s%c%-14.14s%6d%6d", first.nominal_code, '2',
                  std::string(p_.line->order_no, 14).c_str(), std::atoi(std::string(first.sequence, 6).c_str()), 1);
    int found;
    // A receipt takes the first row under the line's key prefix, while an invoice reads the row
    // with exactly the key built above.
    if (p_.posting_type == 2) {
      const std::string line_prefix(commitment.key1, commitment_line_prefix_length);
      char key[121];
      std::snprintf(key, sizeof key, "%s", line_prefix.c_str());
      found = document_placed(dbi_read(side.handle, readmode::exact, key, 1, 0, nullptr, 0),
                                "the commitments of " + line_prefix) &&
              read_first_commitment_row(&commitment, side.handle, line_prefix.c_str(), &commitment_ext);
    } else {
      found = side.gross ? read_gross_commitment_row(&commitment, side.handle, &commitment_ext, 1)
                         : read_commitment_row(&commitment, side.handle, &commitment_ext, 1);
    }
    nlcohis_rec history{};
    init_commitment_row(p_.posting_type, tagged_header_, tagged_line_, &history, period_, &history, selector);
    // Must come before the base amounts below, which are worked out from the history row.
    if (p_.history_rate) history.rate = p_.rate;
    // Uses the rates stored with the commitment, so the history row is converted as the commitment
    // was. Without a commitment row the conversion stays empty and the history row is still
    // posted.
    currency_conversion conversion =
        found && UsingDA0659() ? stored_rate_conversion(&commitment, &commitment_ext) : currency_conversion{};
    std::snprintf(history.reference, sizeof history.reference, "%-10.10s", p_.reference.c_str());
    std::snprintf(history.fulfilled, sizeof history.fulfilled, "%s", p_.fulfilled ? "y" : "n");
    history.value = vemoround(value + remainder, p_.decimals, 0);
    // The share and the remainder are converted separately and added, so the base value covers the
    // same amount as value.
    history.base_value = commitment_base_amount(value, &history, &conversion, base_decimals_);
    if (remainder != 0) history.base_value += commitment_base_amount(remainder, &history, &conversion, base_decimals_);
    // Takes the next free key in the same table; the other keys are set after it.
    std::snprintf(history.key1, sizeof history.key1, "%s",
                  next_commitment_key('O', side.handle, first.nominal_code, &first, selector));
    set_commitment_row_keys('O', tagged_line_, p_.requisition_link, &history, &history, selector);
    nlcohis_ext extension = UsingDA0659() ? conversion_extension_of(conversion) : nlcohis_ext{};
    ponlext_rec link{};
    const bool project = SysKeyYes("PR_INSTAL", "10") && coding_line_project(&first, &link);
    if (side.deferred) defer(history, extension, link, project, side.gross);
    else write_commitment_row(side.gross ? nlcohisg_file : nlcohis_file, side.handle, &history, &extension, 'O',
                              tagged_line_, p_.requisition_link, selector);
    // Copied once the history row is complete, then given vote ledger keys. The copy goes to
    // nlcohis_file even for the gross side.
    if (side.vote_handle >= 0) {
      nlcohis_rec vote = history;
      vote_ledger_commitment_key(&vote);
      set_commitment_row_keys('O', tagged_line_, p_.requisition_link, &vote, &vote, selector);
      if (side.vote_deferred) defer(vote, extension, link, project, side.gross);
      else write_commitment_row(nlcohis_file, side.vote_handle, &vote, &extension, 'O', tagged_line_,
                                p_.requisition_link, selector);
    }
    // Released only after the history row and its copy have been dealt with, so the commitment row
    // is held throughout.
    if (found) dbi_unlock(side.handle, 0);
    // A deferred side writes no project history here; its project and expense code travel with the
    // deferred row instead.
    if (project && p_.project_type && !side.deferred)
      post_project_history_row(&first, &link, period_key_.c_str(), history.key1, tagged_line_, tagged_header_,
                               p_.requisition_link, side.gross ? "G" : "C", p_.project_type, p_.by_quantity);
  }

  // Fills only the gross or the currency half of the posting rows and leaves the other zero; the
  // last argument tells which half counts.
  void defer(const nlcohis_rec& history, const nlcohis_ext& extension, const ponlext_rec& link, bool project,
             bool gross) {
    commitment_posting_rows rows{};
    (gross ? rows.gross : rows.currency) = history;
    (gross ? rows.gross_ext : rows.currency_ext) = extension;
    // Key 4 begins with the requisition line, so set_commitment_row_keys must have run on the row
    // before.
    const std::string requisition_line(history.key4, 14);
    write_nlintcom_row("", p_.invoice_reference.c_str(), &rows, project ? link.project : "",
                       project ? link.exprev : "",
                       project ? year_period_key(std::string(link.period, 4).c_str()) : "", requisition_line.c_str(),
                       p_.decimals, gross ? "G" : "C");
  }

  const LocationPosting& p_;
  char period_[5] = "";
  std::string period_key_;
  int base_decimals_ = 2;
  char tagged_header_[tagged_header_size] = {};
  char tagged_line_[tagged_line_size] = {};
};

// Locations are valued at the unit price of the requisition link. A null or zeroed link gives 0,
// and quantities then come to nothing.
double link_unit_cost(const char* requisition_link) {
  podetc_rec link{};
  if (requisition_link) std::memcpy(&link, requisition_link, sizeof link);
  return link.unit_price;
}

// The tables of one posting, closed again when it ends.
struct LocationTables {
  // -1 marks a table that is not open; open_commitment_tables replaces it for those it opens.
  int currency = -1, vote = -1, gross = -1;
  explicit LocationTables(const pohead_rec* header) {
    char tagged[tagged_header_size];
    tag_document('O', header, order_header_size, tagged);
    open_commitment_tables(tagged, &currency, &vote, &gross);
  }
  // Closes the tables on every way out of the entry points, early returns included. Copying is
  // barred because two owners would close the same handles twice.
  ~LocationTables() { close_commitment_tables(currency, vote, gross); }
  LocationTables(const LocationTables&) = delete;
  LocationTables& operator=(const LocationTables&) = delete;
};

}  // namespace

// Posts each location's receipt on the currency side only; gross commitments are not touched. The
// result comes from document.end(), so a failure noted during the posting turns it into 0.
int commit_location_receipt(const char* grn_reference, const pohead_rec* header, const podet_rec* line,
                            const char* requisition_link, const void* /*unused*/, int decimals,
                            const podet_xstruct* tax) {
  ScopedApp app("po", "commitment_posting");
  // Without currency commitments a receipt has nothing to post, which counts as success.
  if (!currency_commitments_kept()) return 1;
  // Declared before the document, so the tables are still open when the document ends and are
  // closed after it.
  LocationTables tables(header);
  commitment_document document("the location receipts " + std::string(grn_reference ? grn_reference : "") +
                               " of order line " + std::string(line->order_no, strnlen(line->order_no, 14)));
  if (!posting_tables_open(tables.currency, tables.vote, "the received order line")) return document.end() ? 1 : 0;
  LocationPosting posting;
  posting.header = header;
  posting.line = line;
  posting.requisition_link = requisition_link;
  posting.decimals = decimals;
  posting.reference = grn_reference ? grn_reference : "";
  posting.fulfilled = !blank_text(line->flag_text, 1);
  posting.project_type = "G";
  LocationPoster poster(posting);
  const double cost = link_unit_cost(requisition_link);
  for (const polocros_rec& location : locations_of(line)) {
    double quantity = 0;
    if (!location_receipt_quantity(posting.reference.c_str(), &location, &quantity)) continue;
    // Rounded before and after the uplift: 3 at 10.00 is 30.00, and an uplift of 1.2 makes it
    // 36.00, posted as -36.00.
    double total = vemoround(quantity * cost, decimals, 0);
    total = vemoround(total * commitment_uplift(tax), decimals, 0);
    poster.post(-total, {{false, tables.currency, tables.vote, false, false}});
  }
  const int base_decimals = commitment_base_decimals();
  currency_conversion conversion{};
  // Runs after all locations, so the line's outstanding value is worked out once from the complete
  // history.
  recalc_line_outstanding(tables.currency, tables.vote, std::string(line->order_no, 14).c_str(), decimals,
                          base_decimals, &conversion);
  return document.end() ? 1 : 0;
}

// Unlike a receipt, an invoice is posted to both the currency and the gross side, as far as they
// are kept, with the invoice's own rate on the history rows.
int commit_location_invoice(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                            const podet_rec* line, const char* requisition_link, const podet_xstruct* tax,
                            int decimals) {
  ScopedApp app("po", "commitment_posting");
  const invoice_posting_fields invoice = invoice_fields_of(invoice_header, invoice_line);
  const bool deferred = invoice_postings_deferred();
  const bool currency = currency_commitments_kept();
  LocationTables tables(header);
  commitment_document document("the location invoices " + invoice.number + " of order line " +
                               std::string(line->order_no, strnlen(line->order_no, 14)));
  if (!kept_commitment_tables_open(tables.currency, tables.vote, tables.gross)) {
    document_failed("a commitment table of the invoiced order line could not be opened");
    return document.end() ? 1 : 0;
  }
  std::vector<TableSide> sides;
  if (currency && tables.currency >= 0) sides.push_back({false, tables.currency, tables.vote, deferred, false});
  // The vote ledger goes with the gross side only when currency is not kept, so it gets one copy
  // per posting. With both kept and postings deferred, the currency rows are deferred while its
  // vote copy and the gross rows are written now; with gross alone, both the row and the vote copy
  // are deferred.
  if (gross_commitments_kept() && tables.gross >= 0)
    sides.push_back({true, tables.gross, currency ? -1 : tables.vote, deferred && !currency, deferred && !currency});
  LocationPosting posting;
  posting.header = header;
  posting.line = line;
  posting.requisition_link = requisition_link;
  posting.decimals = decimals;
  posting.posting_type = 3;
  posting.reference = invoice.number;
  posting.history_rate = true;
  posting.rate = invoice.rate;
  // Either a finished order line or a final invoice marks the history rows "y".
  posting.fulfilled = order_line_finished(line, decimals) || invoice.final_invoice;
  posting.invoice_reference = invoice.reference;
  posting.project_type = "A";
  // A named string, because the posting keeps only a pointer to its text and the poster reads it
  // for every location.
  const std::string by_quantity = invoice.by_quantity ? "Y" : "N";
  posting.by_quantity = by_quantity.c_str();
  LocationPoster poster(posting);
  const double cost = link_unit_cost(requisition_link);
  for (const polocros_rec& location : locations_of(line)) {
    char prefix[17];
    std::snprintf(prefix, sizeof prefix, "%-6.6s%-10.10s", invoice.number.c_str(),
                  std::string(location.reference, 10).c_str());
    double amount = 0;
    if (!location_invoice_amount(prefix, by_quantity.c_str(), &location, &amount)) continue;
    // A quantity is priced at the link's cost, so 4 at 2.50 gives -10.00; a value is already money
    // and is only negated.
    double total = invoice.by_quantity ? vemoround(-amount * cost, decimals, 0) : -amount;
    total = vemoround(total * commitment_uplift(tax), decimals, 0);
    poster.post(total, sides);
  }
  // Left out for deferred postings, whose rows are in the deferred links and not yet in the tables
  // a recalculation would read.
  if (!deferred) {
    const int base_decimals = commitment_base_decimals();
    currency_conversion conversion{};
    const std::string line_key(line->order_no, 14);
    if (currency && tables.currency >= 0)
      recalc_line_outstanding(tables.currency, tables.vote, line_key.c_str(), decimals, base_decimals, &conversion);
    if (gross_commitments_kept() && tables.gross >= 0)
      recalc_line_outstanding_gross(tables.gross, tables.vote, line_key.c_str(), decimals, base_decimals,
                                    &conversion);
  }
  return document.end() ? 1 : 0;
}
