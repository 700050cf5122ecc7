// Start-up and end of a despatch or ship note run.
#include "src/despatch/notes/note_start_up.h"


#include <cstdio>
#include <memory>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/ship_form_proposal.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/notes/note_charges.h"
#include "src/despatch/notes/note_edi.h"
#include "src/despatch/notes/fields/note_legal_paper.h"
#include "src/despatch/notes/note_order.h"
#include "src/despatch/notes/note_run.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/orderentry/shipping/ship_note_print_options.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

constexpr int document_spool_class = 10;  // options asked by a program started on its own
constexpr int other_spool_class = 9;
constexpr int label_spool_class = 21;
// The options form's result that counts as acceptance. ask_options treats every other result as a
// refusal, and note_start_up then ends the run before a table or spool of the document is opened.
constexpr int options_accepted = 9;

// The whole value must match, letter case included, so a longer value that merely begins with the
// wanted text does not count.
bool note_start_up_value_is(const char* key, const char* value) { return std::strcmp(SysKeyValue(key, "10"), value) == 0; }

std::string note_start_up_department(const note_run& run) { return std::string(row_text(run.options->shipdept)); }

// A failed open gives -1, the same mark an unopened handle carries, so the closing code can pass
// over it.
int open_in(const char* directory_key, const char* table, int mode) {
  char path[512];
  evalpath(path, SysKeyValue(directory_key, "10"), table);
  int handle = -1;
  return AOpen(path, nullptr, mode, &handle, 0, 0) < 0 ? -1 : handle;
}

// Setting the handle back to -1 lets the same table be offered for closing again without harm,
// which is why the shared clean-up can run from any point of the start-up.
void close_table(int& handle) {
  if (handle >= 0) dbi_close(handle, 0);
  handle = -1;
}

// The ship-note series must exist and the ship forms be proposed before a
// ship note run that asks its own options.
bool ship_note_series_ready(note_run& run) {
  const std::string dept = note_start_up_department(run);
  // The series is kept per department: for department "02" the key asked for is "LASTSHNO02".
  if (!SysKeyExists(("LASTSHNO" + dept).c_str())) {
    fpopmsg("shipno_missing", dept.c_str(), 0);
    return false;
  }
  if (!SysKeyYes("ST_INSTAL", "10")) {
    run.options->shipform = -1;
    return true;
  }
  return ship_form_proposal(dept.c_str(), &run.options->shipform) != 0;
}

// At most one character of the letter goes before the key: "" reads "COMPADDR1" and "B" reads
// "BCOMPADDR1". A line whose key does not exist keeps the text it had, and a longer one is cut to
// 31 characters.
void read_company_lines(note_run& run, const std::string& letter) {
  for (int i = 0; i < 6; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%.1sCOMPADDR%d", letter.c_str(), i + 1);
    if (SysKeyExists(key)) run.company_lines[i] = std::string(SysKeyValue(key, "10")).substr(0, 31);
  }
}

// Needs the system-key table open, because the currency settings are read through its handle. It
// also has to run before the options form and open_tables, which use the page definition and the
// stock flag set here.
void read_settings(note_run& run) {
  run.stock_installed = !note_start_up_value_is("ST_INSTAL", "NO");
  run.cost_queues = note_start_up_value_is("STLIFOFIFO", "LIFO") || note_start_up_value_is("STLIFOFIFO", "FIFO");
  run.qty_decimals = SysKeyInt("STQTYDEC", "10");
  // The doubled percent sign leaves a format for later use: with 2 decimals the text becomes
  // "%-20.2f", a left-aligned quantity 20 wide.
  std::snprintf(run.qty_format, sizeof run.qty_format, "%%-20.%df", run.qty_decimals);
  document_currency_start(run.currency, SysKeyValue("STVALDEC", "10")[0]);
  run.company_print = SysKeyYes("OPPRINT", "10");
  if (run.company_print) read_company_lines(run, "");
  // The setting can only switch address labels on. Options handed over by a caller are left as
  // they came.
  if (SysKeyYes("OPLABELS", "10") && run.options_source != options_from_caller) run.options->address_labels = 1;
  run.no_unit_conversion = SysKeyYes("OPNOUNCONV", "10");
  run.multi_company = SysKeyYes("SLMULTCOMP", "10");
  if (run.stock_installed && SysKeyExists("OPMULTUNIT")) {
    const std::string units = SysKeyValue("OPMULTUNIT", "10");
    // "SELL" gives -1, "MULTIPLE" or "YES" gives 1, and any other value gives 0, which also keeps
    // picking_unit_prices off below.
    run.multi_unit = units == "SELL" ? -1 : units == "MULTIPLE" || units == "YES" ? 1 : 0;
  }
  run.picking_unit_prices = run.multi_unit != 0 && SysKeyYes("OPPLPRICE", "10");
  run.hold_unreleased_plans = UsingDA0746And0820() && SysKeyYes("OPTPLHUNP", "10");
  const char style = SysKeyValue("OPDNBATINF", "10")[0];
  // Only the first letter counts, and one outside N, S and T falls back to A, so later code meets
  // just these four values.
  run.batch_info = style == 'N' || style == 'S' || style == 'T' ? style : 'A';
  if (run.options_source != options_from_caller)
    std::snprintf(run.options->pagedef, sizeof run.options->pagedef, "%.31s", SysKeyValue("OPTECHPAGE", "10"));
  run.currency.period = SysKeyValue("SLPERIOD", "10");
  char year[8] = "", type[8] = "", base[8] = "";
  sl_currency_settings(run.sysdir_handle, year, type, base);
  run.currency.year = year;
  run.currency.type = type;
  run.currency.base = base;
  run.customer_language = SysKeyYes("OPCUSTLANG", "10");
  // Cut to four characters and stripped of trailing blanks, so "EN  " becomes "EN" and an
  // all-blank setting becomes empty. The test for a company language at the end of note_start_up
  // relies on that.
  run.company_language = std::string(SysKeyValue("COMPLANG", "10")).substr(0, 4);
  while (!run.company_language.empty() && run.company_language.back() == ' ') run.company_language.pop_back();
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
}

bool ask_options(note_run& run) {
  ship_print_options& o = *run.options;
  return ship_note_print_options(-1, SysKeyValue("SLMULTCOMP", "10"), o.company, o.pagedef, o.product_labels,
                                 o.consignment_labels, &o.address_labels, &o.shipform,
                                 run.doc_kind) == options_accepted;
}

void open_tables(note_run& run) {
  if (run.print_mode == note_mode::one_order) {
    run.own_pick_handle = open_in("OPFILESDD", "oppick.m", 2);
    run.memo_handle = open_in("OPFILESDD", "opmem.m", 2);
    run.own_queue_handle = open_in("STFILESDD", "stque.m", 2);
    // These are copies of the handles the run owns. Closing goes through own_pick_handle and
    // own_queue_handle, so a handle supplied by the caller in the other modes is never closed
    // here.
    run.pick_handle = run.own_pick_handle;
    run.queue_handle = run.own_queue_handle;
  }
  run.customer_handle = open_in("SLFILESDD", "slcust.m", 0);
  if (run.stock_installed) run.stock_handle = open_in("STFILESDD", "stock.m", 0);
}

bool open_document_spool(note_run& run) {
  note_spool& spool = run.documents;
  if (run.options_source == options_from_caller) {
    spool.stream = spool_stream(run.options->doc_spool);
    spool.number = run.options->doc_spool_no;
    return spool.stream != nullptr;
  }
  // Only options source 0 takes the class for a program started on its own. The caller's source
  // has already returned above, so the rest take the other class.
  const int spool_class = run.options_source == 0 ? document_spool_class : other_spool_class;
  const bool titled = run.doc_kind == note_kind::ship_note && run.print_mode == note_mode::one_order;
  const std::string title = titled ? fmsg("spool_shipnote", 0) : getprog();
  if (spoolopn(spool_class, title.c_str(), &spool.stream, &spool.number, "") != 0) return false;
  spool.opened = true;
  run.options->doc_spool = spool.number;
  run.options->doc_spool_no = spool.number;
  return true;
}

// A spool taken from the caller has opened false, so it is only forgotten here, not closed. The
// reset also makes a second call harmless.
void close_spool(note_spool& spool) {
  if (spool.opened && spool.stream) spoolcl(spool.stream, spool.number);
  spool = note_spool{};
}

// A run that returns at once leaves nothing open.
bool start_up_refused(note_run& run) {
  legal_paper_finish(run);
  close_edi_files(run);
  close_table(run.customer_handle);
  close_table(run.stock_handle);
  close_table(run.own_pick_handle);
  close_table(run.memo_handle);
  close_table(run.own_queue_handle);
  close_table(run.sysdir_handle);
  return false;
}

// A table the run cannot open refuses it before anything is printed.
bool start_up_failed(note_run& run, int status) {
  char code[16];
  std::snprintf(code, sizeof code, "%d", status);
  fpopmsg("system_error", code, 0);
  return start_up_refused(run);
}

}  // namespace

// Once a stream is held it is returned at once and caller_spool is no longer looked at, so all
// labels of one kind in a run go to the same spool.
FILE* note_label_spool(note_run& run, note_spool& spool, int caller_spool) {
  if (spool.stream) return spool.stream;
  if (run.options_source == options_from_caller) {
    spool.stream = spool_stream(caller_spool);
    spool.number = caller_spool;
  } else if (spoolopn(label_spool_class, getprog(), &spool.stream, &spool.number, "") == 0) {
    spool.opened = true;
  }
  return spool.stream;
}

bool note_start_up(note_run& run) {
  if (const int status = AOpen(sysdir_path(), nullptr, 0, &run.sysdir_handle, 0, 0); status < 0) {
    // Marks the handle as unopened, so the clean-up of the refusal does not try to close it.
    run.sysdir_handle = -1;
    return start_up_failed(run, status);
  }
  const bool ship_note = run.doc_kind == note_kind::ship_note;
  if (ship_note && LegalPaperMode()) {
    if (!SysKeyYes("CM_INSTAL", "10")) {
      fpopmsg("cm_not_installed", 0);
      return start_up_refused(run);
    }
    if (const int status = legal_paper_letters_open(run); status < 0) return start_up_failed(run, status);
  }
  // Mode 12 becomes mode 2 with the flag set, and 11 becomes 1. This must come before the tables
  // and document spool are opened, since both compare the mode with one_order.
  if (run.print_mode > note_mode::include_printed) {
    run.print_mode -= note_mode::include_printed;
    run.include_printed = true;
  }
  if (ship_note && run.options_source != options_from_caller && !ship_note_series_ready(run))
    return start_up_refused(run);
  read_settings(run);
  open_edi_files(run);
  if (run.options_source != options_from_caller && !ask_options(run)) return start_up_refused(run);
  // The count goes on from the value in the options record, and note_finish writes it back there,
  // so it can run across several calls.
  run.doc_count = run.options->doc_count;
  open_tables(run);
  if (!open_document_spool(run)) return start_up_refused(run);
  note_charges_start(run);
  if (!run.company_language.empty() || run.customer_language) savelang();
  return true;
}

void note_storage_failed(int status) {
  // Nothing of the order is kept (the orders before it stand), and no row
  // stays held while the message waits.
  dbi_abortx();
  note_order_refused();
  char code[16];
  std::snprintf(code, sizeof code, "%d", status);
  fpopmsg("system_error", code, 0);
  // The function is declared as not returning, so control must end here; callers go on as if the
  // failed read or write could not come back to them.
  finish(exit_status::failed);
}

bool note_rows_ended(int status) { return status == dbstatus::end_of_file || status == dbstatus::missing; }

// A negative status that comes back can only mean the end of the rows or a missing row, so callers
// may treat it as "no row" without looking further.
int note_read_checked(int status) {
  if (status < 0 && !note_rows_ended(status)) note_storage_failed(status);
  return status;
}

void note_finish(note_run& run) {
  legal_paper_finish(run);
  run.options->doc_count = run.doc_count;
  if (run.options_source != options_from_caller) {
    // A document spool that holds no document is not handed over empty.
    if (run.any_printed) close_spool(run.documents);
    close_spool(run.address_labels);
    close_spool(run.consignment_labels);
    close_spool(run.product_labels);
    if (!run.any_printed) fpopmsg("no_desp_notes", 0);
  }
  close_table(run.customer_handle);
  close_table(run.stock_handle);
  if (run.print_mode != note_mode::one_order) print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  // Outside mode 1 these three handles are still -1 and the calls do nothing, which leaves the
  // caller's picking and queue tables open.
  close_table(run.own_pick_handle);
  close_table(run.memo_handle);
  close_table(run.own_queue_handle);
  close_table(run.sysdir_handle);
  close_edi_files(run);
  note_charges_end(run);
}
