// One receipt or invoice posted against the commitments of an order line.
#include "src/purchasing/commitments/order_line_postings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "src/assets/projects/pb_order_amounts.h"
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
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/fulfilment_marks.h"
#include "src/purchasing/commitments/gross/gross_received_rows.h"
#include "src/purchasing/commitments/invoices/invoice_links.h"
#include "src/purchasing/commitments/outstanding_values.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/tables/projects/project_keys.h"

namespace {

// Spreads one receipt or invoice over an order line's coding lines and keeps the commitment,
// vote-ledger, project and history rows in step. For each coding line the commitment's outstanding
// value is updated first, then the project commitment, and the history rows written after them
// copy the updated figures. The keys of the last coding line are kept so that the rounding
// remainders can be added to the same rows once the loop is over. Conversion, remainders and keys
// are state shared by the methods, so one object serves one posting.
constexpr int order_line_postings_project_instance = 2;

// What one coding line left behind for the remainders.
struct PostedLine {
  // The key1 of the coding line's commitment row, by which place_remainders reads the row again.
  std::string commitment_key;
  std::string history_key;
  std::string vote_history_key;
  // Set only when the project commitment was found and updated; project_fields and
  // project_history_key are filled only in that case.
  bool project = false;
  prco_key_fields project_fields{};
  std::string project_history_key;
};

class LinePosting {
 public:
  explicit LinePosting(const order_line_posting& p) : p_(p), selector_(p.gross ? 'G' : 'C') {
    const po_settings* settings = load_po_settings();
    commitment_period(settings, period_);
    period_key_ = year_period_key(period_);
    base_decimals_ = commitment_base_decimals();
    tag_document('O', p.header, order_header_size, tagged_header_);
    tag_document('O', p.line, order_line_size, tagged_line_);
    // The coding lines' shares are divided by this total, so a zero is replaced by 1. With 10
    // outstanding at 12.00 the total is 120, and a coding line of 30 gets a share of 0.25.
    line_total_ = vemoround(p.line->stock_qty_outstanding * p.line->unit_price, p.decimals, 0);
    if (line_total_ == 0) line_total_ = 1;
    projects_ = SysKeyYes("PR_INSTAL", "10") != 0;
  }

  // Handles the coding lines in turn and adds the rounding remainders at the end. A commitment row
  // that cannot be read stops the loop with 0 and no remainders are placed. A line without codings
  // posts nothing and gives 1.
  int run() {
    int result = 1;
    bool first = true;
    double placed_total = p_.total;
    const std::vector<ponlcode_rec> codings = order_line_codings(p_.line);
    for (const ponlcode_rec& coding : codings) {
      nlcohis_rec row{};
      nlcohis_ext extension{};
      // The key is 43 characters: nominal code (16), '2', order number padded to 14, then the
      // coding sequence and the number 1, each right-aligned in 6. The sequence goes through atoi
      // so that its padding matches the stored form.
      std::snprintf(row.key1, sizeof row.key1, "%-16.16s%c%-14.14s%6d%6d", coding.nominal_code, '2',
                    std::string(p_.line->order_no, 14).c_str(), std::atoi(std::string(coding.sequence, 6).c_str()), 1);
      const std::string key(row.key1, strnlen(row.key1, sizeof row.key1));
      if (!read_row(&row, &extension, true)) {
        // The coding lines posted before it must not stand without it.
        document_failed("the commitment row " + key + " of a coding line could not be had");
        result = 0;
        break;
      }
      // Taken afresh for each coding line. After the loop it still holds the last line's
      // conversion, which is the one the remainder corrections need.
      conversion_ = UsingDA0659() ? stored_rate_conversion(&row, &extension) : currency_conversion{};
      // The callback is asked once, with the first coding line's outstanding value, and its answer
      // is the new value of the whole order line. Without a callback changed_ stays false and no
      // outstanding value is touched.
      if (first) {
        changed_ = p_.outstanding && p_.outstanding(row.outstanding, &new_outstanding_) != 0;
        outstanding_left_ = new_outstanding_;
        first = false;
      }
      const double share = coding.value / line_total_;
      // Each share is rounded by itself, so the parts may not add up to the total: 100.00 over
      // three equal coding lines gives 33.33 each, and 0.01 stays in placed_total.
      const double value = vemoround(share * p_.total, p_.decimals, 0);
      // Must come before the project update and the history row, since both copy the outstanding
      // figures that this call leaves in row.
      if (changed_) place_outstanding(&row, share, value);
      last_ = PostedLine{};
      last_.commitment_key = row.key1;
      prco_record project{};
      ponlext_rec link{};
      // coding_line_project is reached only when projects are in use, the outstanding value
      // changed and the posting is not deferred; otherwise link stays zeroed and no project rows
      // are written.
      if (projects_ && changed_ && !p_.deferred && coding_line_project(&coding, &link))
        last_.project = update_project_commitment(link, row, &project);
      nlcohis_rec history = history_row(coding, row, value);
      placed_total -= history.value;
      write_history(&history, &extension, link);
      dbi_unlock(p_.handle, 0);
      if (last_.project) write_project_history(coding, link, history);
    }
    // last_ names real rows only after a complete pass over at least one coding line.
    if (!codings.empty() && result == 1) place_remainders(placed_total);
    return result;
  }

 private:
  int read_row(nlcohis_rec* row, nlcohis_ext* extension, bool complain) {
    return p_.gross ? read_gross_commitment_row(row, p_.handle, extension, complain)
                    : read_commitment_row(row, p_.handle, extension, complain);
  }

  double base_of(double amount, const nlcohis_rec& row) {
    return commitment_base_amount(amount, &row, &conversion_, base_decimals_);
  }

  // Recomputes the base value from the new outstanding value before writing. The vote ledger's
  // copy is refreshed only after the rewrite has succeeded, so it does not run ahead of the
  // commitment row.
  void rewrite_commitment(nlcohis_rec* row) {
    row->base_outstanding = base_of(row->outstanding, *row);
    if (!commitment_written(dbi_rewrt(p_.handle, row, sizeof *row, 0) >= 0, "commitment row " + std::string(row->key1, 43)))
      return;
    if (p_.vote_handle >= 0) refresh_vote_commitment_os(row, p_.vote_handle);
  }

  // The coding line's part of the new outstanding value; a gross row whose
  // received-not-invoiced row is larger than the invoice share keeps its own.
  void place_outstanding(nlcohis_rec* row, double share, double value) {
    const double part = vemoround(share * new_outstanding_, p_.decimals, 0);
    // Taken off before the gross test below, so the part of a row that keeps its own value counts
    // as placed and does not reach the last coding line as a remainder.
    outstanding_left_ -= part;
    if (p_.gross && UsingDA0585() && gross_received_row_covered(row->key1, nullptr, value, 0) == 0) return;
    row->outstanding = part;
    rewrite_commitment(row);
  }

  bool update_project_commitment(const ponlext_rec& link, const nlcohis_rec& row, prco_record* project) {
    const prco_key_fields fields =
        project_commitment_fields(link.project, link.exprev, year_period_key(std::string(link.period, 4).c_str()), '2',
                                  p_.line->order_no, p_.line->line_no);
    if (!read_project_commitment_waiting(p_.gross, &fields, project, order_line_postings_project_instance)) return false;
    // The difference has to be taken before the project row is overwritten, because the order
    // amount and the summaries are moved by the change and not set to the new value: from 80 to 60
    // passes on -20.
    const double change = row.base_outstanding - project->row.base_outstanding;
    project->row.outstanding = row.outstanding;
    project->row.base_outstanding = row.base_outstanding;
    project_commitment_rewrite(p_.gross, project, order_line_postings_project_instance);
    project_amounts(fields, change);
    last_.project_fields = fields;
    return true;
  }

  void project_amounts(const prco_key_fields& fields, double change) {
    if (!p_.gross && UsingDA0552())
      pb_commit_order_amount(std::string(p_.line->order_no, 14).c_str(), change);
    update_project_summaries(fields.project, fields.expense, period_key_.c_str(), 1, change, p_.gross);
  }

  nlcohis_rec history_row(const ponlcode_rec& coding, const nlcohis_rec& commitment, double value) {
    nlcohis_rec history{};
    init_commitment_row(p_.posting_type, tagged_header_, tagged_line_, &history, period_, &history, selector_);
    // The rate must be in place before base_value is worked out below, because base_of is given
    // this history row.
    if (p_.history_rate) history.rate = p_.rate;
    std::snprintf(history.reference, sizeof history.reference, "%-10.10s", p_.reference.c_str());
    std::snprintf(history.fulfilled, sizeof history.fulfilled, "%s", p_.fulfilled ? "y" : "n");
    history.value = value;
    history.base_value = base_of(value, history);
    history.outstanding = commitment.outstanding;
    history.base_outstanding = commitment.base_outstanding;
    // The key is asked for last, once the row's figures are complete, and on the same handle that
    // the row is written through when it is not deferred.
    std::snprintf(history.key1, sizeof history.key1, "%s",
                  next_commitment_key('O', p_.handle, coding.nominal_code, &coding, selector_));
    return history;
  }

  void defer(const nlcohis_rec& history, const nlcohis_ext& extension, const ponlext_rec& link) {
    // Only the gross or the currency half is filled, as the posting says; the other half stays
    // zeroed, and the closing "G" or "C" tells which one is in use.
    commitment_posting_rows rows{};
    (p_.gross ? rows.gross : rows.currency) = history;
    (p_.gross ? rows.gross_ext : rows.currency_ext) = extension;
    const std::string requisition_line(history.key4, 14);
    write_nlintcom_row("", p_.invoice_reference.c_str(), &rows, link.project, link.exprev,
                       blank_text(link.project, 20) ? "" : year_period_key(std::string(link.period, 4).c_str()),
                       requisition_line.c_str(), p_.decimals, p_.gross ? "G" : "C");
  }

  void write_history(nlcohis_rec* history, nlcohis_ext* commitment_extension, const ponlext_rec& link) {
    nlcohis_ext extension = UsingDA0659() ? conversion_extension_of(conversion_) : nlcohis_ext{};
    (void)commitment_extension;
    // The keys are set before the branch because the deferred link, the written row and the vote
    // copy below all start from this row.
    set_commitment_row_keys('O', tagged_line_, p_.requisition_link, history, history, selector_);
    if (p_.deferred) {
      defer(*history, extension, link);
    } else {
      // A gross posting first reduces the received row by the same value and base value that the
      // history row is about to record.
      if (p_.gross) reduce_received_gross_row(history->key1, history->value, history->base_value);
      write_commitment_row(p_.gross ? nlcohisg_file : nlcohis_file, p_.handle, history, &extension, 'O', tagged_line_,
                           p_.requisition_link, selector_);
      if (UsingDA0585() && p_.fulfilled)
        mark_commitments_fulfilled(std::string(history->key1, commitment_coding_prefix_length).c_str(),
                                   p_.gross ? "G" : "C");
    }
    last_.history_key = history->key1;
    if (p_.vote_handle < 0) return;
    // The vote ledger gets its own copy under a mapped key, so the dependent keys are set a second
    // time. The copy goes to nlcohis_file even for a gross posting, which correct_history relies
    // on when it chooses its reader.
    nlcohis_rec vote = *history;
    vote_ledger_commitment_key(&vote);
    set_commitment_row_keys('O', tagged_line_, p_.requisition_link, &vote, &vote, selector_);
    last_.vote_history_key = vote.key1;
    if (p_.deferred) defer(vote, extension, link);
    else write_commitment_row(nlcohis_file, p_.vote_handle, &vote, &extension, 'O', tagged_line_, p_.requisition_link,
                              selector_);
  }

  void write_project_history(const ponlcode_rec& coding, const ponlext_rec& link, const nlcohis_rec& history) {
    prco_record record{};
    prco_rec& row = record.row;
    if (p_.gross) init_project_commitment_gross(p_.posting_type, tagged_header_, tagged_line_, &coding, &row, period_);
    else init_project_commitment(p_.posting_type, tagged_header_, tagged_line_, &coding, &row, period_);
    // Reference, fulfilled mark and amounts are copied from the nominal history row, so that both
    // histories show the same figures for the coding line.
    std::snprintf(row.reference, sizeof row.reference, "%s", history.reference);
    std::snprintf(row.fulfilled, sizeof row.fulfilled, "%s", history.fulfilled);
    row.value = history.value;
    row.base_value = history.base_value;
    row.outstanding = history.outstanding;
    row.base_outstanding = history.base_outstanding;
    next_project_commitment_key('O', &coding, &link, &row, period_key_.c_str(), &row, selector_);
    if (p_.gross)
      set_project_commitment_keys_gross(&row, &link, tagged_line_, p_.requisition_link, period_key_.c_str(),
                                        tagged_header_);
    else
      set_project_commitment_keys(&row, &link, tagged_line_, p_.requisition_link, period_key_.c_str(),
                                  tagged_header_);
    if (UsingDA0659()) {
      const nlcohis_ext extension = conversion_extension_of(conversion_);
      record.rate = extension.rate;
      record.cross_rate = extension.cross_rate;
      std::memcpy(record.rate_operator, extension.rate_operator, 2);
      std::memcpy(record.cross_operator, extension.cross_operator, 2);
    }
    // Uses the fields of the project commitment updated earlier in the same pass, so
    // update_project_commitment must have succeeded for this coding line.
    if (p_.gross) reduce_received_gross_project_row(last_.project_fields, row.value, row.base_value);
    write_new_project_commitment(p_.gross, &record, order_line_postings_project_instance);
    last_.project_history_key = row.key1;
    prco_key_fields written{};
    // The fields are unpacked from the key just written, so the marks and summaries below follow
    // the history row itself and not the commitment's fields.
    prco_key1_unpack(row.key1, &written);
    if (!p_.gross && p_.fulfilled && p_.mark_project_fulfilled)
      mark_project_commitments_fulfilled(written, "C");
    // For currency postings that ask for it, the history's base value is taken off with its sign
    // turned: a base value of -40 moves the order amount and the summary by 40.
    if (!p_.gross && p_.invoice_project_amounts) {
      if (UsingDA0552()) pb_commit_order_amount(std::string(p_.line->order_no, 14).c_str(), -row.base_value);
      update_project_summaries(written.project, written.expense, period_key_.c_str(), 3, -row.base_value, 0);
    }
  }

  // The last coding line takes what rounding left of the outstanding value
  // and of the posted total.
  void place_remainders(double total_left) {
    // Repeated subtraction leaves binary noise, so both remainders are rounded before they are
    // compared with zero; otherwise a tiny leftover would count as a remainder.
    total_left = vemoround(total_left, p_.decimals, 0);
    outstanding_left_ = vemoround(outstanding_left_, p_.decimals, 0);
    const bool outstanding_left = changed_ && outstanding_left_ != 0;
    nlcohis_rec commitment{};
    nlcohis_ext extension{};
    std::snprintf(commitment.key1, sizeof commitment.key1, "%s", last_.commitment_key.c_str());
    // A row that cannot be had again leaves the line's figures short: the
    // posting fails rather than stand without its remainder.
    if (!read_row(&commitment, &extension, true)) {
      document_failed("the commitment row " + last_.commitment_key + " could not be had again for its remainder");
      return;
    }
    if (outstanding_left) {
      // Added to the value as it now stands in the table: with 100.00 over three equal lines, the
      // last row goes from 33.33 to 33.34.
      commitment.outstanding = vemoround(commitment.outstanding + outstanding_left_, p_.decimals, 0);
      rewrite_commitment(&commitment);
    }
    // Released on both paths, since the row was read again even if no outstanding remainder had to
    // be written.
    dbi_unlock(p_.handle, 0);
    if (outstanding_left && last_.project) {
      prco_record project{};
      if (read_project_commitment_waiting(p_.gross, &last_.project_fields, &project, order_line_postings_project_instance)) {
        // The project row already holds the first update, so this change is just the base value of
        // the remainder and nothing is counted twice.
        const double change = commitment.base_outstanding - project.row.base_outstanding;
        project.row.outstanding = commitment.outstanding;
        project.row.base_outstanding = commitment.base_outstanding;
        project_commitment_rewrite(p_.gross, &project, order_line_postings_project_instance);
        project_amounts(last_.project_fields, change);
      }
    }
    if (total_left == 0 && !outstanding_left) return;
    // Deferred history rows went to the invoice links and not to the history table, so the
    // remainder of the total is added there under the last history key.
    if (p_.deferred) {
      if (total_left != 0)
        add_nlintcom_amount("", p_.invoice_reference.c_str(), last_.history_key.c_str(), total_left, p_.decimals);
      return;
    }
    correct_history(p_.handle, last_.history_key, total_left, outstanding_left, commitment);
    if (p_.vote_handle >= 0)
      correct_history(p_.vote_handle, last_.vote_history_key, total_left, outstanding_left, commitment);
    if (last_.project) correct_project_history(total_left, outstanding_left, commitment);
  }

  void correct_history(int handle, const std::string& key, double total_left, bool outstanding_left,
                       const nlcohis_rec& commitment) {
    nlcohis_rec history{};
    std::snprintf(history.key1, sizeof history.key1, "%s", key.c_str());
    // Only the posting's own handle can be on the gross table; the vote copy is read as a currency
    // row even when the posting is gross.
    const bool found = p_.gross && handle == p_.handle ? read_gross_commitment_row(&history, handle, nullptr, 1)
                                                       : read_commitment_row(&history, handle, nullptr, 1);
    if (!found) {
      document_failed("the history row " + key + " could not be had again for its remainder");
      return;
    }
    if (total_left != 0) {
      history.value = vemoround(history.value + total_left, p_.decimals, 0);
      // The base value is converted again from the whole corrected value, not raised by a
      // converted remainder, which could round differently.
      history.base_value = base_of(history.value, history);
    }
    if (outstanding_left) {
      // Copied from the corrected commitment and not incremented, so history and commitment end on
      // the same figures.
      history.outstanding = commitment.outstanding;
      history.base_outstanding = commitment.base_outstanding;
    }
    const bool rewritten = dbi_rewrt(handle, &history, sizeof history, 0) >= 0;
    dbi_unlock(handle, 0);
    commitment_written(rewritten, "history row " + std::string(history.key1, 43));
  }

  void correct_project_history(double total_left, bool outstanding_left, const nlcohis_rec& commitment) {
    prco_key_fields fields{};
    prco_key1_unpack(last_.project_history_key.c_str(), &fields);
    prco_record project{};
    // Without the project row the correction is left out, and the nominal rows corrected before it
    // stay as they are.
    if (!read_project_commitment_waiting(p_.gross, &fields, &project, order_line_postings_project_instance)) return;
    if (total_left != 0) {
      project.row.value = vemoround(project.row.value + total_left, p_.decimals, 0);
      project.row.base_value = commitment_base_amount(project.row.value, &commitment, &conversion_, base_decimals_);
    }
    if (outstanding_left) {
      project.row.outstanding = commitment.outstanding;
      project.row.base_outstanding = commitment.base_outstanding;
    }
    project_commitment_rewrite(p_.gross, &project, order_line_postings_project_instance);
  }

  // Held by reference, so the caller's posting must outlive this object.
  const order_line_posting& p_;
  const char selector_;
  char period_[5] = "";
  std::string period_key_;
  int base_decimals_ = 2;
  char tagged_header_[tagged_header_size] = {};
  char tagged_line_[tagged_line_size] = {};
  // Never zero once the constructor has run.
  double line_total_ = 1;
  bool projects_ = false;
  bool changed_ = false;
  double new_outstanding_ = 0;
  // Starts as the line's new outstanding value and falls by each coding line's part; what is left
  // goes to the last one.
  double outstanding_left_ = 0;
  currency_conversion conversion_{};
  PostedLine last_;
};

}  // namespace

// The object lives for this one call, so no remainder, key or conversion carries over from one
// event to the next.
int post_order_line_event(const order_line_posting& posting) { return LinePosting(posting).run(); }
