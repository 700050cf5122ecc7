// The posting of a cash-book batch.
#include "src/cheques/cash_book/cash_book_posting.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/batch_list.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/cash_book_receipts.h"
#include "src/cheques/cash_book/cash_book_schedules.h"
#include "src/cheques/cash_book/cash_book_transfer.h"
#include "src/cheques/cash_book/cash_book_vat_register.h"
#include "src/cheques/cash_book/cheque_print_run.h"
#include "src/cheques/cheque_numbers/distribution_work.h"
#include "src/salesledger/posting_method.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/nominal/vote/vote_entry.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/salesledger/cash_book/cash_book_batch_post.h"
#include "src/salesledger/project_postings/project_postings_run.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

// Writes the nominal transfer of every page of the batch and the bank side.
bool cash_book_nominal_transfer(const cash_book_run& run, const std::map<std::string, std::string>& cheques,
                                const std::map<std::string, currency_conversion>& conversions,
                                cash_book_transfer* transfer) {
  cbbatch_rec document{};
  std::string reference;
  std::string cheque_number;  // in the lines' narratives when they post under the batch
  prcb_rec allocation{};
  bool started = false;
  const int scanned = batch_rows_each(run.batch, [&](const cbbatch_rec& row, const cbbatch_xstruct& extension) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line == 1) {
      // Posted item by item, each document has its own bank side.
      if (run.item_posting && started && !transfer->write_bank_side(reference)) return false;
      started = true;
      document = row;
      const auto cheque = cheques.find(std::string(row.key, 26));
      const bool under_batch = cheque != cheques.end() && run.settings.cheque_under_batch;
      cheque_number = under_batch ? cheque->second : "";
      reference = cheque != cheques.end() && !under_batch ? cheque->second
                  : run.item_posting                      ? trimmed_left(trimmed_right(std::string(row.key + 8, 10)))
                                                          : std::string(run.batch);
    }
    if (run.settings.projects && project_allocation_read(row.key, &allocation) < 0) return false;
    return transfer->write_page(document, row, extension, reference, run.settings.projects ? &allocation : nullptr,
                                cash_book_conversion_of(run, conversions, document.key), cheque_number);
  });
  return scanned == 1 && transfer->write_bank_side(run.item_posting ? reference : std::string(run.batch));
}

// The transfer rows of the batch stand or fall together: a transfer that
// fails half way leaves none behind, so that the batch posted again does
// not hold a document's rows twice.
bool cash_book_transfer_written(const cash_book_run& run, const std::map<std::string, std::string>& cheques,
                                const std::map<std::string, currency_conversion>& conversions,
                                cash_book_transfer* transfer) {
  if (!transfer->open()) return false;
  TransactionScope rows;
  return cash_book_nominal_transfer(run, cheques, conversions, transfer) && rows.commit();
}

// With vote entries every document must have its entry, of its amount:
// false at the first that has not (the vote ledger said why), or after
// "batch_read_error" when the batch could not be read whole.
bool cash_book_vote_checked(const cash_book_run& run) {
  if (!cash_book_vote_entries(run) || !run.vote_bank[0]) return true;
  cbbatch_first_of_prefix(batch_marker_key(run.batch).c_str(), 0, 0);
  cbbatch_rec row{};
  std::vector<cbbatch_rec> documents;
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line == 1 && !blank(row.key + 8, 24)) documents.push_back(row);
  }
  const int status = *Geterrcode();
  if (status != 0 && !dbstatus::no_row(status)) {
    fpopmsg("batch_read_error", run.batch, 0);
    return false;
  }
  for (const cbbatch_rec& document : documents) {
    char reference[48];
    std::snprintf(reference, sizeof reference, "%-40.26s", document.key);
    if (vl_vote_check(cash_book_vote_type(run), run.vote_bank, reference, document.amount) == 0) return false;
  }
  return true;
}

// The batch in the vote ledger once its postings stand: its lines
// themselves with "VLDETAIL" "ENHANCED", else its documents' vote entries.
void cash_book_vote_post(const cash_book_run& run) {
  if (!run.settings.vote) return;
  if (run.settings.vote_enhanced)
    vl_posting(cash_book_vote_type(run), run.batch, run.period);
  else if (run.vote_bank[0])
    vl_batch_posting(cash_book_vote_type(run), run.batch, run.vote_bank);
  setapp("cb", "pay_receipt_entry", 10);
}

}  // namespace

bool cash_book_post(cash_book_run* run) {
  if (run->summary.documents == 0) {
    fpopmsg("no_post", 0);
    return false;
  }
  if (!run->restrictions.posting) {
    fpopmsg("posting_restricted", 0);
    return false;
  }
  if (UsingDA0789() && batch_vat_registers_open(run->batch)) return false;
  if (run->settings.print_batch) {
    if (!cash_book_batch_list(*run)) return false;
    allowkey(fkey::accept, fkey::abandon);
    if (poplist(fmsg("cont_posting", 0), nullptr) != fkey::accept) return false;
  }
  if (!cash_book_vote_checked(*run)) return false;
  // Receipts may be posted item by item ("CBRECPOST" "YES").
  run->item_posting = false;
  if (run->mode == 'R' && run->settings.receipt_items) {
    if (run->settings.intphase4) {
      allowkey(fkey::f7, fkey::f8, fkey::abandon);
      const int key = poplist(fmsg("compost_fnkey", 0), nullptr);
      if (key != fkey::f7 && key != fkey::f8) return false;
      run->item_posting = key == fkey::f8;
    } else {
      char period[3] = "", year[3] = "";
      run->item_posting = cb_posting_method(run->batch_date, nullptr, period, year, nullptr, 0, 0) == 0;
    }
  }
  // Payments: a specimen of the forms on F10 before the cheques.
  while (run->mode == 'P') {
    allowkey(fkey::accept, fkey::abandon, fkey::f10);
    const int key = poplist(fmsg("cheqpost_fnkey3", 0), nullptr);
    if (key == fkey::accept) break;
    if (key != fkey::f10) return false;
    cheque_specimen_print(*run);
  }
  // The project codes are mapped again ("CBPRREMAP" "YES").
  if (run->settings.projects && run->settings.remap_projects) {
    const std::string& year = run->settings.year;
    if (!remap_batch_projects(run->batch, year.size() > 2 ? year.substr(year.size() - 2).c_str() : year.c_str(),
                              run->period))
      return false;
  }
  std::map<std::string, std::string> cheques;
  if (run->mode == 'P' && !cheque_print_run(run, &cheques)) return false;

  // The distribution work table lives for this posting only.
  struct work_table_guard {
    bool made;
    ~work_table_guard() {
      if (made) cb_work_table(2);
    }
  } work_table{run->settings.history && distribution_history_ensure() && cb_work_table(1) >= 0};
  if (run->settings.history && !work_table.made) {
    fpopmsg("transfer_failed", run->batch, 0);
    return false;
  }
  // Each document posts at its own conversion (DA0659).
  std::map<std::string, currency_conversion> conversions;
  if (!cash_book_batch_conversions(*run, &conversions)) {
    fpopmsg("transfer_failed", run->batch, 0);
    return false;
  }
  // The batch's postings are one document: its transfer rows, the nominal
  // and cash-book postings, the vote ledger, the payment schedule, the VAT
  // register entries and the posted mark stand or fall together. A step
  // that fails, or a run that stops part way, leaves the batch unposted,
  // to be posted again whole.
  TransactionScope postings;
  // A step refused: nothing of the postings stands, then the operator is
  // told (the run log too, when given).
  const auto refused = [&](const char* message, const char* logged = nullptr) {
    postings.fail(message);
    if (logged) printlog(logged, run->batch, nullptr);
    fpopmsg(message, run->batch, 0);
    return false;
  };
  cash_book_transfer transfer(*run);
  const bool written = cash_book_transfer_written(*run, cheques, conversions, &transfer);
  if (!transfer.close() || !written) {
    if (!transfer.project_file().empty()) std::remove(transfer.project_file().c_str());
    return refused("transfer_failed");
  }
  const std::string cash_book_text = cash_book_transfer_text(*run, cheques, conversions, transfer.group());
  if (cash_book_text.empty()) return refused("transfer_failed");
  if (!transfer.project_file().empty()) {
    popup(fmsg("pr_post_in_progress", 0), nullptr);
    const int projects = project_postings(transfer.project_file().c_str());
    popdown();
    setapp("cb", "pay_receipt_entry", 10);
    if (projects != -1) return refused("pr_posting_abandoned", "Cash-book batch project posting abandoned:  ");
  }
  bool posted = true;
  if (!transfer.posting_file().empty() && nl_post_batch(transfer.posting_file().c_str(), "") != 0) posted = false;
  if (cb_batch_posting(cash_book_text.c_str()) != 0) posted = false;
  setapp("cb", "pay_receipt_entry", 10);
  if (!posted) return refused("posting_incomplete", "Cash-book batch posting incomplete:  ");
  cash_book_vote_post(*run);
  // Payment-schedule cheques become the schedule that pays them.
  if (run->mode == 'P' && run->payment_type == 'P' && run->settings.schedules &&
      !cash_book_schedule_update(*run, cheques))
    return refused("schedule_failed", "Cash-book batch payment schedule not written:  ");
  if (!cb_vat_register_post(*run, conversions))
    return refused("vat_register_failed", "Cash-book batch VAT register entries incomplete:  ");
  if (cash_book_receipts_on(*run)) cash_book_receipts_posted(*run);
  if (!batch_marker_set_status(run->batch, 'y'))
    return refused("posting_incomplete", "Cash-book batch posting incomplete:  ");
  if (!postings.commit()) {
    printlog("Cash-book batch posting incomplete:  ", run->batch, nullptr);
    fpopmsg("posting_incomplete", run->batch, 0);
    return false;
  }
  // The batch is posted either way: a lost audit row is told, not hidden.
  batch_audit_note(run->batch, run->mode, 'P');
  return true;
}
