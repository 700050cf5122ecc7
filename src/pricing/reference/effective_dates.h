// Effective (posting) dates of documents: per document type a rule says
// whether an effective date before the document date is refused, warned
// about or allowed, and the last effective date used is kept so that later
// documents of the type cannot go back before it.
#pragma once

#include <cstddef>

inline constexpr int cedoctype_file = 1109;

#pragma pack(push, 1)
struct cedoctype_rec {
  char type[4];            // key 1: the document type, "001", "002" ...
  char last_date[10];      // the last effective date recorded, dd/mm/yy
  char rule;               // '3' allow silently, '2' warn and allow, else warn and refuse
  char other_columns[113];
};
#pragma pack(pop)
static_assert(sizeof(cedoctype_rec) == 128);
static_assert(offsetof(cedoctype_rec, last_date) == 4);
static_assert(offsetof(cedoctype_rec, rule) == 14);

// -1 when the effective date may be used with the document date, else 0;
// an earlier date shows "eff_lt_doc" when the flag is set and the rule
// does not allow it silently.
int eff_date_check(const char* effective_date, const char* document_date, const char* type, int popup);
// -1 unless the date lies before the type's last effective date (then the
// pop-up "eff_out_of_order" and 0).
int eff_date_order_check(const char* effective_date, const char* type);
// Records a non-blank date as the type's last effective date, creating the
// type's row when it has none; a row another user holds is waited for. -1
// when recorded (or nothing is to be recorded: a blank date, no document
// types table), 0 after the pop-up "eff_date_not_recorded" when the table
// is there but failed (its open too) or the row stayed held.
int eff_date_record(const char* effective_date, const char* type);
