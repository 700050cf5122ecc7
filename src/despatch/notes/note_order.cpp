// One order of a despatch or ship note run.
#include "src/despatch/notes/note_order.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/language.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/common/screens/form_field_checks.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/labels/note_address_labels.h"
#include "src/despatch/notes/note_document.h"
#include "src/despatch/notes/note_edi.h"
#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/fields/note_legal_paper.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/despatch/notes/ship/ship_history.h"
#include "src/despatch/notes/ship/ship_note_header.h"
#include "src/common/screens/spool_tickover.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/salesledger/customer_read.h"

namespace {

constexpr int header_extension_instance = 3;
constexpr int slctax_file = 873;  // the customers' tax registrations

const note_forms despatch_note_forms{"despatch_note_head_1", "despatch_note_head_2", "despatch_note_detail",
                                     "despatch_note_tail"};
const note_forms ship_note_forms{"ship_note_head_1", "ship_note_head_2", "ship_note_detail", "ship_note_tail"};

std::string department(const note_run& run) { return std::string(row_text(run.options->shipdept)); }

// Reads the order's header with its lock into the run and keeps its image
// for the audit; an unreadable header ends the run. Inside the order's
// transaction nobody is asked: a header another user holds is waited for
// within the run's bound, past which it is not had (false).
bool read_locked_header(note_run& run, const std::string& order_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no.c_str());
  const int status =
      pick_read_locked(run.head_handle, readmode::exact, key, 1, &run.header, sizeof run.header, "header_locked");
  if (status == dbstatus::locked) return false;
  if (status < 0) note_storage_failed(status);
  AuditHeaderBefore(0, audit_kind_header, &run.header);
  return true;
}

// The header's extension record, where a feature the document prints from
// keeps its fields (read unlocked: the run changes nothing of it).
void read_header_extension(note_run& run) {
  run.header_ext = ophead_xstruct{};
  if (!UsingDA0820() && !UsingDA0417() && !UsingDA0740() && !UsingDA0746And0820()) return;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no.c_str());
  ophead_rec stored{};
  FXSelect(ophead_file, -1);
  if (!FileReadx(ophead_file, header_extension_instance, -1, "D", 1, key, 0, &stored, &run.header_ext, 0, 0,
                 sizeof run.header_ext) &&
      !note_rows_ended(*Geterrcode()))
    note_storage_failed(*Geterrcode());
}

// The order customer's tax registrations (DA0689), from its extension.
void read_customer_registrations(note_run& run) {
  run.customer_ext = slcust_xstruct{};
  if (!UsingDA0689()) return;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", std::string(row_text(run.header.customer)).c_str());
  slcust_rec stored{};
  FXSelect(slcust_file_no, slctax_file);
  if (!FileReadx(slcust_file_no, header_extension_instance, -1, "D", 1, key, 0, &stored, &run.customer_ext, 0, 0,
                 sizeof run.customer_ext) &&
      !note_rows_ended(*Geterrcode()))
    note_storage_failed(*Geterrcode());
}

void note_order_unlock_header(note_run& run) {
  dbi_unlock(run.head_handle, 0);
  legal_paper_header_unlock(run);
}

// The document's currency: the third party's with legal paper when the
// order names one, whose row the document's addresses then show; the
// order's customer row is read all the same.
void document_currency_of(note_run& run) {
  const std::string customer(row_text(run.header.customer));
  if (!run.legal.third_party) {
    set_currency(run.currency, run.customer_handle, customer.c_str(), &run.customer);
    return;
  }
  slcust_rec third_party{};
  set_currency(run.currency, run.customer_handle, std::string(row_text(run.legal.header.third_party)).c_str(),
               &third_party);
  if (!document_customer(run.customer_handle, customer.c_str(), &run.customer)) run.customer = slcust_rec{};
}

// The header changes of the document, made while the header is locked. A
// header that cannot be rewritten ends the run: the note would show a
// number or a status the order does not keep.
void update_header(note_run& run) {
  if (run.doc_kind == note_kind::ship_note) {
    const bool numbered = !blank_text(run.header.shipno, sizeof run.header.shipno);
    if (!ship_note_header_update(run.head_handle, &run.header,
                                 run.legal.header_found ? &run.legal.header : nullptr, department(run).c_str()) &&
        !numbered)
      note_storage_failed(*Geterrcode());
  } else if (run.header.status[0] == '5') {
    run.header.status[0] = '6';
    const int status = ARewrite(run.head_handle, &run.header, sizeof run.header, 1);
    if (status < 0) note_storage_failed(status);
    if (!legal_paper_header_rewrite(run)) note_storage_failed(*Geterrcode());
    AuditHeaderAmend(0, audit_kind_header, &run.header);
  }
  note_order_unlock_header(run);
}

bool other_company(const note_run& run) {
  return run.multi_company && std::toupper(static_cast<unsigned char>(run.options->company[0])) !=
                                  std::toupper(static_cast<unsigned char>(run.header.customer[0]));
}

// With several companies, the company lines of the order's company.
void company_of_order(note_run& run) {
  const std::string letter(1, run.header.customer[0]);
  if (!run.multi_company || letter == run.company_letter) return;
  run.company_letter = letter;
  if (!run.company_print) return;
  for (int i = 0; i < 6; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%.1sCOMPADDR%d", letter.c_str(), i + 1);
    if (SysKeyExists(key)) run.company_lines[i] = std::string(SysKeyValue(key, "10")).substr(0, 31);
  }
}

void document_language(note_run& run) {
  run.language_changed = false;
  const std::string order_language = fit_text(std::string(row_text(run.header.language_code)).c_str(), 10);
  if (!run.company_language.empty()) {
    chgelang(run.company_language.c_str());
    run.language_changed = true;
  } else if (run.customer_language && !blank_text(order_language.c_str(), 10)) {
    chgelang(order_language.c_str());
    run.language_changed = true;
  }
}

void select_forms(note_run& run) {
  run.forms = run.doc_kind == note_kind::ship_note ? ship_note_forms : despatch_note_forms;
  for (const char* form : {run.forms.head_1, run.forms.head_2, run.forms.detail, run.forms.tail})
    useprint(form, run.documents.stream);
  const bool ship_note = run.doc_kind == note_kind::ship_note;
  run.detail_has_bolla = ship_note && print_field_exists(run.forms.detail, "bolla_qty");
  run.detail_has_unit_desc = ship_note && print_field_exists(run.forms.detail, "unit_short_desc");
  const auto has = [&](const char* field) { return ship_note && print_field_exists(run.forms.detail, field) ? 1 : 0; };
  run.detail_mask = doc_print_mask{{has("shipper1"), has("shipper2"), has("shipper3")}, has("group_ref"),
                                   has("ship_site")};
}

// The addresses and shipping details the document shares with invoices.
void document_addresses(note_run& run) {
  run.doc_record = doc_print_rec{};
  run.doc_record.read_customer = 1;
  run.doc_record.read_payment_method = 1;
  std::snprintf(run.doc_record.ship_department, sizeof run.doc_record.ship_department, "%s",
                department(run).c_str());
  doc_addresses_load(&run.header, &run.doc_record);
}

void end_forms(const note_run& run) {
  for (const char* form : {run.forms.head_1, run.forms.head_2, run.forms.detail, run.forms.tail}) endprint(form);
}

void address_labels(note_run& run) {
  if (!run.options->address_labels || std::atoi(std::string(row_text(run.header.labels)).c_str()) == 0) return;
  FILE* spool = note_label_spool(run, run.address_labels, run.options->address_label_spool);
  if (!spool) return;
  useprint("label_print", spool);
  print_address_labels(run);
  endprint("label_print");
}

// The printing's history row; the run's next ship note starts on the form
// after the last one this note used.
void record_ship_note(note_run& run) {
  double ship_form = run.options->shipform;  // a copy: the options' field lies unaligned
  if (write_ship_history(run.header, department(run).c_str(), &ship_form, run.order_page) && ship_form != -1)
    ship_form = ship_form_after(ship_form);
  run.options->shipform = ship_form;
  if (dbi_failedx()) note_storage_failed(*Geterrcode());
}

// The run whose order's rows are open: a storage failure that ends the run
// takes that order's pages off the spools.
note_run* order_open = nullptr;

void mark_spool(const note_spool& spool, SpoolMark& mark) {
  mark = SpoolMark{};
  // A spool that cannot be marked keeps what a refused order printed: the
  // cut of an empty mark takes nothing off.
  if (spool.stream && spool_mark(spool.stream, &mark) != 0) run_notice("a note spool could not be marked");
}

void cut_spool(const SpoolMark& mark) {
  if (spool_cut(mark) != 0) run_notice(("spool " + spool_path(mark.number) + " not cut back").c_str());
}

// The order's rows begin: a transaction of their own, with the spools
// marked where the order's pages start.
void begin_order_rows(note_run& run) {
  mark_spool(run.documents, run.marks.documents);
  mark_spool(run.address_labels, run.marks.address_labels);
  mark_spool(run.consignment_labels, run.marks.consignment_labels);
  run.labels.clear();
  run.rows = std::make_unique<TransactionScope>();
  order_open = &run;
}

void cut_order_pages(const note_run& run) {
  cut_spool(run.marks.documents);
  cut_spool(run.marks.address_labels);
  cut_spool(run.marks.consignment_labels);
}

// An order whose header another user holds is refused alone: nothing of it
// was written, its transaction is rolled back and "header_locked" told once
// it is over; the run goes on with the next order.
void refuse_held_order(note_run& run) {
  order_open = nullptr;
  run.rows->fail("order header held by another user");
  run.rows.reset();
  tell_after_transaction("header_locked", run.order_no.c_str(), 0);
}

// Stores the order's rows; false, told, when they were rolled back.
bool order_rows_stand(note_run& run) {
  order_open = nullptr;
  const bool stand = run.rows->commit();
  run.rows.reset();
  if (!stand) {
    note_run_errors();
    fpopmsg("system_error", dbi_error_text(), 0);
  }
  return stand;
}

}  // namespace

void note_order_refused() {
  if (order_open) cut_order_pages(*order_open);
  order_open = nullptr;
}

void print_order_note(note_run& run, const std::string& order_no) {
  run.order_no = order_no;
  run.skip_document = false;
  run.printed = false;
  begin_order_rows(run);
  if (!read_locked_header(run, order_no)) return refuse_held_order(run);
  legal_paper_header_read(run);
  if (UsingProject("DA0609") && run.header.status[0] == '4') {
    note_order_unlock_header(run);
    run.skip_document = true;
    edi_order_start(run);
    print_des(run);
    edi_order_end(run);
    (void)order_rows_stand(run);  // nothing written: told when it fails
    return;
  }
  // An order of another company is left as it is: marking it sent or
  // numbering its ship note would record a document that is not printed.
  if (other_company(run)) {
    note_order_unlock_header(run);
    (void)order_rows_stand(run);  // nothing written: told when it fails
    return;
  }
  update_header(run);
  run.section_key.clear();
  read_header_extension(run);
  run.payment = read_note_payment(run.header, run.header_ext);
  read_customer_registrations(run);
  document_addresses(run);
  document_currency_of(run);
  document_language(run);
  select_forms(run);
  ship_head_lp_field_counts(run);
  legal_paper_lists_build(run);
  company_of_order(run);
  edi_order_start(run);
  print_des(run);
  edi_order_end(run);
  const double ship_form = run.options->shipform;
  if (run.printed && run.doc_kind == note_kind::ship_note) record_ship_note(run);
  if (!order_rows_stand(run)) {
    // Nothing of the order stands: neither do its pages, nor the forms
    // its ship note would have taken.
    end_forms(run);
    if (run.language_changed) restlang();
    cut_order_pages(run);
    run.options->shipform = ship_form;
    run.labels.clear();
    return;
  }
  address_labels(run);
  print_order_labels(run);
  end_forms(run);
  if (run.language_changed) restlang();
  if (!run.printed) return;
  run.any_printed = true;
  ++run.doc_count;
  char count[16];
  std::snprintf(count, sizeof count, "%d", run.doc_count);
  spool_tickover_count(count);
}
