// The key entry, the key read and the data entry of the generic maintenance.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/maintenance/genmnt_engine.h"
#include "src/audit/storage_stop.h"
#include "src/audit/upper_calls.h"
#include "src/datafile/dictionary/record_defaults.h"
#include "src/datafile/access/row_access.h"

namespace {

using Offered = std::vector<std::pair<int, std::string>>;

// Offers the keys on the main form with their captions: they, and only
// they, end the input.
void offer(const GenmntContext* c, const Offered& keys) {
  // Two flat lists are built from the same pairs: two keys give key, caption, key, caption for the
  // form, and key, 1, key, 1 for the keys that end input.
  std::vector<screen_detail::Arg> args;
  std::vector<int> ending;
  for (const auto& [key, caption] : keys) {
    args.push_back(screen_detail::to_arg(key));
    args.push_back(screen_detail::to_arg(caption.c_str()));
    ending.push_back(key);
    ending.push_back(1);
  }
  usekey(c->main_form, 0);
  usekey_list(c->main_form, args);
  setkeys_list(ending);
}

// Undoes offer. Both entries call it before they return, so their keys do not stay in force for
// whatever input comes next.
void withdraw(const GenmntContext* c) {
  usekey(c->main_form, 0);
  setkeys(0);
}

std::vector<int> keys_of(const Offered& keys) {
  std::vector<int> list;
  for (const auto& offered : keys) list.push_back(offered.first);
  return list;
}

// A zeroed key counts as empty, so accepting straight after this makes GenmntKeyRead fetch the
// next row. The extension record is left alone.
void clear_row(GenmntContext* c) { std::fill(c->engine->row.begin(), c->engine->row.end(), '\0'); }

// The engine's key fields, one for each key column, made at the first use.
std::vector<GenmntField>& key_field_list(GenmntContext* c) {
  // The list is filled once and then keeps its size, because the screen and callers of
  // GenmntKeyText hold addresses of the text buffers inside it. The context's key_columns must
  // therefore be settled before the first use.
  GenmntEngine& e = *c->engine;
  if (e.key_fields.empty()) {
    for (const DbColumn* column : genmnt::key_columns(c)) {
      GenmntField field;
      field.column = column;
      field.key = true;
      e.key_fields.push_back(field);
    }
  }
  return e.key_fields;
}

// Binds the key fields (the caller's routine, or each key column); the
// count. The key texts are refreshed from the row first, so a routine binds
// them as the row now stands.
int bind_key_fields(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  for (GenmntField& field : key_field_list(c)) genmnt::text_of_column(field, e.row.data());
  if (c->key_fields) return c->key_fields(e.row.data(), data);
  int count = 0;
  for (GenmntField& field : e.key_fields) {
    // With a key given by the caller the format gets a leading "-", so a 20-byte text column is
    // bound as "-S20" instead of "S20".
    const std::string format = (c->single_row ? "-" : "") + genmnt::column_format(*field.column, true);
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, field.column->name.c_str(), 0, field.text,
                 format.c_str(), 0, 0);
  }
  return count;
}

void key_texts_to_row(GenmntContext* c) {
  // This runs even when the caller's key_fields routine did the binding. Such a routine must bind
  // the buffers of GenmntKeyText: input put straight into a key column of the row would be
  // overwritten here by the older text.
  for (const GenmntField& field : key_field_list(c)) genmnt::column_of_text(field, c->engine->row.data());
}

void data_texts_to_row(GenmntContext* c) {
  // A caller's data_fields routine does its own binding, so the engine's field texts do not
  // reflect what was typed and must not be copied over the row.
  if (c->data_fields) return;
  for (const GenmntField& field : c->engine->data_fields) genmnt::column_of_text(field, c->engine->row.data());
}

int bind_data_fields(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  return c->data_fields ? c->data_fields(e.row.data(), data, 0, e.extension.data()) : GenmntDataFields(c, 0);
}

// F6: the next number of the series into the key column that takes it.
bool take_next_number(GenmntContext* c) {
  char number[31] = {};
  if (!audit_upper_calls().next_masked_number(c->last_number_key, c->number_format_key, c->number_chars_key, number,
                                              -1))
    return false;
  std::vector<GenmntField>& fields = key_field_list(c);
  if (c->next_number_column >= 0 && c->next_number_column < static_cast<int>(fields.size())) {
    GenmntField& field = fields[static_cast<std::size_t>(c->next_number_column)];
    std::snprintf(field.text, sizeof field.text, "%s", number);
    // The number goes into the row at once, because the key check and key read that follow look at
    // the row, not at the field text.
    genmnt::column_of_text(field, c->engine->row.data());
  }
  return true;
}

// The erase of F5 after the checks; true when the row was erased.
bool erase_row(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  // A refusal is silent here, so the caller's check has to tell the operator why.
  if (c->erase_check && !c->erase_check(e.row.data(), data)) return false;
  // The key text is taken before the erase, as the messages after it still need it.
  const std::string key = genmnt::shown_key(c);
  const std::string question = fmsg("erase_question", c->table_name, key.c_str(), 0);
  if (!AConfDel(c->instance == 0 ? c->table : -1, 0, question.c_str())) return false;
  if (genmnt::erase(c) < 0) {
    // This comes before the message, which is meant for the failures it returns from.
    AuditStopOnStorageFailure();
    fpopmsg("record_not_erased", c->table_name, key.c_str(), 0);
    return false;
  }
  printlog(fmsg("record_erased", c->table_name, key.c_str(), 0), nullptr);
  return true;
}

// A new row's columns from the main form's initial values; the key as typed
// stays (the form's fields are looked up by name, its key fields too) and is
// shown again on the form opened anew.
void initial_values(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  // The whole row is saved because DdInitRecord fills the same buffer. Only the key columns are
  // put back below; the other columns keep their initial values.
  const std::vector<char> typed = e.row;
  DdInitRecord(c->table_name, c->main_form, e.row.data(), 0, 0);
  openform(c->main_form);  // the defaults are read through the form, which they close
  useform(c->main_form);
  for (const DbColumn* column : genmnt::key_columns(c))
    std::memcpy(e.row.data() + column->offset, typed.data() + column->offset, static_cast<std::size_t>(column->length));
  // Binding refreshes the key texts from the restored row, so the form shows the key as typed.
  newput(bind_key_fields(c, data));
}

}  // namespace

char* GenmntKeyText(GenmntContext* c, int column) {
  std::vector<GenmntField>& fields = key_field_list(c);
  if (column < 0 || column >= static_cast<int>(fields.size())) return nullptr;
  return fields[static_cast<std::size_t>(column)].text;
}

int GenmntKeyRead(GenmntContext* c) {
  GenmntEngine& e = *c->engine;
  // Maintenance locks the row as it reads it, so it is held while being edited; an enquiry takes
  // no lock.
  const int lock = c->read_only ? lockflag::none : lockflag::lock;
  if (!genmnt::key_empty(c)) {
    const int status = genmnt::read(c, "D", lock);
    if (status >= 0) {
      c->new_row = 0;
      return -1;
    }
    AuditStopOnStorageFailure();
    if (c->read_only) {
      fpopmsg("record_not_found", genmnt::shown_key(c).c_str(), 0);
      return 0;
    }
    // A locked row must be sorted out before the new-row case below, or a key that exists would be
    // started as a new row.
    if (status == dbstatus::locked) {
      fpopmsg("record_in_use", genmnt::shown_key(c).c_str(), 0);
      return 0;
    }
    // What remains counts as a key without a row. The entry may go on, and new_row makes the data
    // entry fill in initial values and withhold the erase key.
    c->new_row = 1;
    return -1;
  }
  std::fill(e.extension.begin(), e.extension.end(), '\0');
  // An empty key steps forward until the filter shows a row. If it refuses A and B and shows C,
  // then A and B are read and released, and C is returned with its lock still held.
  for (;;) {
    const int status = genmnt::read(c, "N", lock);
    if (status == dbstatus::locked) {
      fpopmsg("record_in_use", genmnt::shown_key(c).c_str(), 0);
      return 0;
    }
    if (status < 0) {
      AuditStopOnStorageFailure();
      fpopmsg("end_of_file", 0);
      // After the end the position goes back to the start, so the next empty key begins again with
      // the first row.
      genmnt::to_start(c);
      return 0;
    }
    if (!c->row_filter || c->row_filter(e.row.data())) {
      c->new_row = 0;
      return -1;
    }
    // Without this, every row the filter refuses would stay locked.
    if (lock) genmnt::unlock(c);
  }
}

int GenmntKeyEntry(GenmntContext* c, void* data, int re_entry) {
  GenmntEngine& e = *c->engine;
  Offered keys{{fkey::abandon, fmsg("f1_abandon", 0)}};
  // A re-entry only asks another key for a row already filled in, so the list, print and extra
  // keys are left out.
  if (!re_entry) keys.push_back({fkey::lookup, fmsg("f2_list", 0)});
  keys.push_back({fkey::accept, fmsg("f9_accept", 0)});
  if (!re_entry) {
    keys.push_back({fkey::f10, fmsg("f10_print", 0)});
    if (c->key_extra && c->key_extra_key) keys.push_back({c->key_extra_key, c->key_extra_caption});
  }
  // The same condition governs offering F6 and acting on it, so F6 never numbers a row in an
  // enquiry.
  const bool numbering = !c->read_only && c->next_number;
  if (numbering) keys.push_back({fkey::f6, fmsg("next_number", 0)});
  offer(c, keys);
  bool first = true;
  for (;;) {
    // Only the first pass starts blank. A re-entry or a single-row call keeps the key already in
    // the row, and later passes clear it only where a step failed.
    if (first && !re_entry && !c->single_row) clear_row(c);
    const int count = bind_key_fields(c, data);
    WRecordSourceLocation("NEWGET", "genmnt", 394);
    newget(count, 1, first ? 1 : 0);
    first = false;
    // Done before the key is looked at, so every branch below finds the typed key in the row.
    key_texts_to_row(c);
    int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      const int chosen = c->list_browse ? c->list_browse(c->table, e.row.data(), data) : GenmntListBrowse(c, data);
      if (chosen == fkey::abandon) {
        clear_row(c);
        continue;
      }
      newput(bind_key_fields(c, data));
      // Any ending other than accept leaves the chosen key on the form for further editing. Accept
      // carries on below, so a row picked from the list passes the same check and read as a typed
      // key.
      if (chosen != fkey::accept) continue;
      key = fkey::accept;
    }
    if (key == fkey::f6 && numbering && !take_next_number(c)) continue;
    if (key == fkey::accept || (key == fkey::f6 && numbering)) {
      if (c->key_check && !c->key_check(e.row.data(), data)) {
        // The operator cannot change a key given by the caller, so asking again would repeat the
        // refusal endlessly; the entry is abandoned instead.
        if (c->single_row) {
          key = fkey::abandon;
          break;
        }
        clear_row(c);
        continue;
      }
      // The read is skipped on a re-entry because it would replace the data columns already
      // entered in the row.
      if (!re_entry && !GenmntKeyRead(c)) {
        clear_row(c);
        continue;
      }
      // The key is shown again because an empty key or F6 put one in the row that the operator did
      // not type.
      newput(bind_key_fields(c, data));
      withdraw(c);
      return key;
    }
    if (key == fkey::f10) {
      if (c->print)
        c->print(c->table, e.row.data(), data, 1, c->list_form, e.extension.data());
      else
        GenmntPrint(c, data, 1);
    } else if (key == c->key_extra_key && c->key_extra) {
      c->key_extra(c->table, e.row.data(), data);
    } else {
      bell();
    }
  }
  withdraw(c);
  return fkey::abandon;
}

int GenmntDataEntry(GenmntContext* c, void* data) {
  GenmntEngine& e = *c->engine;
  Offered keys{{fkey::abandon, fmsg("f1_abandon", 0)}, {fkey::f10, fmsg("f10_print", 0)}};
  if (!c->read_only) {
    keys.push_back({fkey::f4, fmsg("f4_copy", 0)});
    keys.push_back({fkey::accept, fmsg("f9_accept", 0)});
    // A new row is not in the table yet, so there is nothing to erase.
    if (!c->new_row) keys.push_back({fkey::f5, fmsg("f5_erase", 0)});
    if (c->data_lookup) keys.push_back({fkey::lookup, fmsg("f2_lookup", 0)});
  }
  if (c->data_extra && c->data_extra_key) keys.push_back({c->data_extra_key, c->data_extra_caption});
  offer(c, keys);
  if (c->new_row) initial_values(c, data);
  int start = 1, first = 1;
  int key = 0;
  // Only abandon, F5 and accept end the loop. A handler that refuses one of them sets key to 0,
  // which keeps the operator on the form.
  while (key != fkey::abandon && key != fkey::f5 && key != fkey::accept) {
    // Bound anew on every pass, since a lookup, a copy or the extra routine may have changed the
    // row since the texts were made.
    const int count = bind_data_fields(c, data); 
    newput(count);
    if (c->read_only) {
      std::vector<int> allowed = keys_of(keys);
      allowed.push_back(0);
      allowkey_list(allowed);
      WRecordSourceLocation("GETKEY", "genmnt", 668);
      key = getkey(1);
      // Lifted right after the wait, so the list of allowed keys holds for this one key.
      allowkey(0);
    } else {
      WRecordSourceLocation("NEWGET", "genmnt", 672);
      newget(count, start, first);
      // The row has to be current before the switch: the lookup, the check and the print all work
      // from it.
      data_texts_to_row(c);
      key = *Getfnkey();
    }
    first = 0;
    const int field = *Getfieldnum();
    switch (key) {
      case fkey::abandon: break;
      case fkey::lookup:
        if (c->data_lookup && !c->read_only) c->data_lookup(e.row.data(), data, field, e.extension.data());
        break;
      case fkey::f4:
        if (!c->read_only) GenmntCopyRow(c, data);
        break;
      case fkey::f5:
        // A refused, declined or failed erase goes back to the form.
        if (c->read_only || c->new_row || !erase_row(c, data)) key = 0;
        break;
      case fkey::accept:
        if (c->read_only) {
          key = 0;
        } else if (const int wrong = c->data_check ? c->data_check(e.row.data(), data, e.extension.data()) : 0) {
          // The check's answer is the field to return to: 3 starts the next input at field 3,
          // while 0 lets the accept stand and ends the loop.
          start = wrong, first = 1;
          key = 0;
        }
        break;
      case fkey::f10:
        if (c->print)
          c->print(c->table, e.row.data(), data, 0, c->print_form, e.extension.data());
        else
          GenmntPrint(c, data, 0);
        break;
      default:
        if (key == c->data_extra_key && c->data_extra)
          c->data_extra(e.row.data(), data, field);
        else
          bell();
        key = 0;
        break;
    }
  }
  withdraw(c);
  // On accept the row has been checked but not written; writing it is left to the caller. After F5
  // the erase is already done.
  return key;
}
