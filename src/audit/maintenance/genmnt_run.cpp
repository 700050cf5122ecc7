// The generic maintenance program: its context, set-up, opening and closing,
// and the loop over the rows the operator keys in.
#include "src/audit/maintenance/generic_maintenance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/maintenance/genmnt_engine.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/table_description.h"

namespace {

// Carries a maintenance from the cleared context to the closed table: GenmntRun sets the screen,
// opens the table, then repeats key entry, data entry and storing until the key is abandoned or a
// single row is done. GenmntInit has to come before any option is set, because it clears the whole
// context. GenmntOpen creates the engine that the later steps work through and GenmntClose frees
// it. GenmntOpen and GenmntAlreadyUsed answer -1 for success and 0 for refusal, while GenmntRun
// answers 0 for a finished run and -1 when opening failed.
constexpr const char* kVersion = "1.15.1.1";
constexpr int kMaxKeyColumns = 5;
constexpr const char* kGenmntRunTableKinds = "SAU";

// A null or empty name gives the fallback, which must not be null itself. A name longer than 21
// characters is cut to leave room for the closing nul.
void name_into(char (&field)[22], const char* name, const char* fallback) {
  std::snprintf(field, sizeof field, "%s", name && name[0] ? name : fallback);
}

// A form name the caller left empty takes its default; one it set stays.
void default_form(char (&field)[22], const char* fallback) {
  if (!field[0]) name_into(field, fallback, "");
}

// A series key "%-2.2s<kind>%-4.4s" of the application and number codes,
// without the blanks that pad it.
void series_key(char (&key)[11], const std::string& application, const char* kind, const std::string& code) {
  // Two, four and four characters fill the 10 places of the key exactly. Application "RW", kind
  // "LAST" and code "12" give "RWLAST12"; a one-letter application keeps its blank inside the key,
  // as in "R LAST12", since only the right end is trimmed.
  char padded[32];
  std::snprintf(padded, sizeof padded, "%-2.2s%s%-4.4s", application.c_str(), kind, code.c_str());
  std::snprintf(key, sizeof key, "%s", trimmed_right(padded).c_str());
}

// Tells whether the caller's extra key clashes with one that key entry uses itself; 0 means no
// extra key. F6 clashes only while new numbers come from a series.
bool key_extra_refused(const GenmntContext* c) {
  const int key = c->key_extra_key;
  if (!key) return false;
  return key == fkey::abandon || key == fkey::lookup || key == fkey::accept || key == fkey::f10 ||
         (key == fkey::f6 && c->next_number);
}

// The same test for data entry. A read-only run refuses just abandon and F10, which leaves lookup,
// F4, F5 and accept to the caller.
bool data_extra_refused(const GenmntContext* c) {
  const int key = c->data_extra_key;
  if (!key) return false;
  if (key == fkey::abandon || key == fkey::f10) return true;
  return !c->read_only &&
         (key == fkey::lookup || key == fkey::f4 || key == fkey::f5 || key == fkey::accept);
}

// Writes the new row, or rewrites the one written when its key was accepted.
int store_new_row(GenmntContext* c) {
  // A pre-written row is already in the table, so a second write would meet its own key as a
  // duplicate.
  return c->engine->pre_written ? genmnt::rewrite(c) : genmnt::write(c);
}

// A write, rewrite or removal the table refused: a damaged table ends the
// run, any other refusal is told with the row's key.
void not_stored(GenmntContext* c, const char* message) {
  AuditStopOnStorageFailure();
  fpopmsg(message, c->table_name, genmnt::shown_key(c).c_str(), 0);
}

// Clears the data area of the main form.
void clear_data_area(GenmntContext* c) {
  for (const DbColumn* column : genmnt::data_columns(c, false)) clearsub(c->main_form, column->name.c_str());
}

}  // namespace

void generic_maintenance(const char* application, const char* table_name, const char* mode,
                         const char* number_code) {
  // The named table is the program's argument: no name, or a table the
  // maintenance cannot take, refuses it.
  if (!table_name || !table_name[0]) {
    fpopmsg("bad_dbtable", 0);
    finish(exit_status::refused);
  }
  // A table may be named by its table file ("ophead", "ophead.m"): the
  // maintenance, its forms and messages take the dictionary name.
  const std::string dictionary_name = DictionaryTableName(table_name);
  GenmntContext context;
  GenmntInit(&context, application, dictionary_name.empty() ? table_name : dictionary_name.c_str(), kVersion, mode);
  // A read-only run stores nothing, so the number series is set up only for editing and only when
  // a code is given.
  if (!context.read_only && number_code && number_code[0]) {
    const std::string app = upper_text(context.application), code = upper_text(number_code);
    context.next_number = 1;
    series_key(context.last_number_key, app, "LAST", code);
    series_key(context.number_format_key, app, "FORM", code);
  }
  // GenmntRun is negative only when the table or form could not be opened; abandoning the key is a
  // normal end.
  finish(GenmntRun(&context, nullptr) < 0 ? exit_status::refused : exit_status::done);
}

void GenmntInit(GenmntContext* c, const char* application, const char* table_name, const char* version,
                const char* mode) {
  // Zero is the starting value the other steps count on: no caller routines, no extra keys, empty
  // form names that take their defaults, and no engine. A context still holding an engine must be
  // closed first, or its pointer is lost here.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  if (!table_name || !table_name[0]) aborterr(fmsg("bad_dbtable", 0));
  std::snprintf(c->application, sizeof c->application, "%s", application && application[0] ? application : "rw");
  name_into(c->table_name, table_name, "");
  name_into(c->version, version, "");
  // Only a mode that begins with 2 is read-only; null, empty and other modes allow changes.
  c->read_only = mode && mode[0] == '2' ? 1 : 0;
}

void genmnt_setup(GenmntContext* c) {
  setapp(c->application, c->table_name, 10);
  if (!c->no_heading) {
    blkscn();
    header(c->version, Get_wdname(), c->table_name, "");
  }
  default_form(c->main_form, "main");
  default_form(c->print_form, "print");
  default_form(c->list_form, "list");
  openform(c->main_form);
  useform(c->main_form);
}

int GenmntOpen(GenmntContext* c) {
  DbTable* table = db_describe(c->table_name, nullptr);
  // A table without keys is refused because the first key is taken below without asking.
  if (!table || TableKindAllowed(table->kind, kGenmntRunTableKinds) == 0 || table->keys.empty()) {
    db_undescribe(table);
    fpopmsg("bad_dbtable_name", c->table_name, 0);
    return 0;
  }
  // A table with a file number is used through it, on instance 3 for reading or 4 for editing.
  // Both differ from instance 1, which the list uses, and from 0, which marks a table opened by
  // handle.
  const int file = TableFile(c->table_name, 0);
  if (file >= 0) {
    c->table = file;
    c->instance = c->read_only ? 3 : 4;
  } else {
    int handle = -1;
    if (AOpen(table->path.c_str(), c->table_name, c->read_only ? 0 : 2, &handle, 0, 0) < 0 || handle < 0) {
      db_undescribe(table);
      fpopmsg("file_not_available", c->table_name, 0);
      return 0;
    }
    c->table = handle;
    c->instance = 0;
  }
  // From here on the engine holds the table description, so later refusals go through GenmntClose;
  // those above release the description themselves.
  c->engine = new GenmntEngine;
  GenmntEngine& e = *c->engine;
  e.table = table;
  // The first key and the column pointers refer into the description's own vectors, which must not
  // change until GenmntClose.
  e.first_key = &table->keys.front();
  for (const DbColumn& column : table->columns) e.columns.push_back(&column);
  std::stable_sort(e.columns.begin(), e.columns.end(),
                   [](const DbColumn* a, const DbColumn* b) { return a->offset < b->offset; });
  // The extra byte keeps a nul after the last column, and gives the extension buffer one byte even
  // when its length is 0.
  e.row.assign(static_cast<std::size_t>(table->record_length) + 1, '\0');
  e.extension.assign(static_cast<std::size_t>(c->extension_length) + 1, '\0');
  // A count of 0 stands for every part of the first key and must be filled in before the limit is
  // tested: five parts pass, six are refused.
  if (c->key_columns == 0) c->key_columns = static_cast<int>(e.first_key->parts.size());
  const char* refusal = c->key_columns > kMaxKeyColumns ? "too_many_key_cols"
                        : key_extra_refused(c)          ? "bad_kefkey"
                        : data_extra_refused(c)         ? "bad_defkey"
                                                        : nullptr;
  if (refusal) {
    fpopmsg(refusal, c->table_name, 0);
    GenmntClose(c);
    return 0;
  }
  // Without its main form the maintenance would show a blank screen.
  default_form(c->main_form, "main");
  if (openform(c->main_form) < 0) {
    fpopmsg("no_main_form", c->table_name, c->main_form, c->application, c->table_name, 0);
    GenmntClose(c);
    return 0;
  }
  return -1;
}

void GenmntClose(GenmntContext* c) {
  // The form is closed even when there is no engine, and a second call stops after this step.
  closform(c->main_form);
  if (!c->engine) return;
  // Only a table opened by handle is closed; one used by file number is left open.
  if (c->instance == 0) dbi_close(c->table, 0);
  db_undescribe(c->engine->table);
  delete c->engine;
  c->engine = nullptr;
}

int GenmntAlreadyUsed(GenmntContext* c, void* data) {
  for (;;) {
    fpopmsg("already_used", genmnt::shown_key(c).c_str(), 0);
    if (GenmntKeyEntry(c, data, 1) == fkey::abandon) return 0;
    // The row is stored again under the newly entered key. Another duplicate goes round the loop;
    // other refusals end it with a message.
    const int status = store_new_row(c);
    if (status >= 0) return -1;
    if (status != dbstatus::duplicate) {
      not_stored(c, "record_not_stored");
      return 0;
    }
  }
}

int GenmntRun(GenmntContext* c, void* data) {
  c->new_row = 0;
  genmnt_setup(c);
  if (!GenmntOpen(c)) return -1;
  GenmntEngine& e = *c->engine;
  for (;;) {
    if (GenmntKeyEntry(c, data, 0) == fkey::abandon) break;
    // Reset for each row, or the next one would be rewritten or removed because an earlier one was
    // pre-written.
    e.pre_written = false;
    if (c->new_row) {
      std::fill(e.extension.begin(), e.extension.end(), '\0');
      // The row counts as pre-written only once it has been written and read back under a lock.
      // From then on accepting rewrites it and leaving data entry removes it.
      if (c->pre_write && !c->read_only && genmnt::write(c) >= 0)
        e.pre_written = genmnt::read(c, "D", lockflag::lock) >= 0;
    }
    const int key = GenmntDataEntry(c, data);
    if (key == fkey::accept && !c->read_only) {
      const int status = c->new_row ? store_new_row(c) : genmnt::rewrite(c);
      // A duplicate leads to a new key only for a new row; on an existing row it is told like
      // other refusals.
      if (status == dbstatus::duplicate && c->new_row)
        GenmntAlreadyUsed(c, data);
      else if (status < 0)
        not_stored(c, "record_not_stored");
    } else if (key != fkey::accept && c->new_row && e.pre_written) {
      // The row exists only because its key was accepted, so leaving the data must take it out of
      // the table again.
      if (genmnt::remove_written(c) < 0) not_stored(c, "record_not_removed");
    }
    // Comes after storing or removing, so the row is not held locked while the operator enters the
    // next key.
    if (!c->read_only) genmnt::unlock(c);
    clear_data_area(c);
    if (c->single_row) break;
  }
  GenmntClose(c);
  return 0;
}
