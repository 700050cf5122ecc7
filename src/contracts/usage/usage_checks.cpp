// Checks of usage types, meter models and models.
#include "src/contracts/usage/usage_checks.h"

#include <cstdio>
#include <string>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/row_locks.h"

namespace w = keywidth;

namespace {

// The flags are separate bits and may be added: 3 accepts a blank silently and also refuses
// silently.
constexpr int usage_checks_silent = 1;
constexpr int usage_checks_blank_allowed = 2;

// The result is 0 whether or not the message is shown, so a check can report and refuse in one
// return statement.
int usage_checks_refuse(int flags, const char* message, const char* code) {
  if (!(flags & usage_checks_silent)) fpopmsg(message, code, 0);
  return 0;
}

// The row of the key on instance 1 without lock; false when missing. A
// table that fails is no missing row: the run ends.
template <class Row>
bool found(int file, const std::string& key, Row* row) {
  return file_row_or_stop(FileGetRow(file, 1, key.c_str(), row, nullptr, 0, 0), FileName(file));
}

}  // namespace

// Settles a blank code before any read, then looks up the code fitted to key width. When a blank
// is allowed the answer is -1 but row is not written, so a caller that uses the row must
// initialise it.
int usage_type_check(const char* code, int flags, rbutype_rec* row) {
  if (blank_text(code, w::usage_type)) return (flags & usage_checks_blank_allowed) ? -1 : usage_checks_refuse(flags, "ut_blank", "");
  // The read goes into a local row, so the caller's row changes only when the type was found.
  rbutype_rec type{};
  if (!found(rbutype_file, fit_text(code, w::usage_type), &type)) return usage_checks_refuse(flags, "ut_not_on_file", code);
  if (row) *row = type;
  return -1;
}

// Leaves blank and missing codes to usage_type_check with the same flags, then tests the type it
// brought back.
int metered_usage_type_check(const char* code, int flags) {
  rbutype_rec type{};
  if (!usage_type_check(code, flags, &type)) return 0;
  // An allowed blank code has no type behind it and is let through. Only "N", in either case,
  // refuses; a type whose metered field is empty passes.
  if (!blank_text(code, w::usage_type) && upper_text(type.metered) == "N")
    return usage_checks_refuse(flags, "ut_not_metered", code);
  return -1;
}

// The entry counts as blank only when both parts are. With a model but no usage type the combined
// key is looked up, and a failure is reported as not on file, naming the model.
int meter_model_check(const char* model, const char* usage_type, int flags) {
  if (blank_text(model, w::model) && blank_text(usage_type, w::usage_type))
    return (flags & usage_checks_blank_allowed) ? -1 : usage_checks_refuse(flags, "as_blank", "");
  rbausm_rec row{};
  if (!found(rbausm_file, ModelUsageKey(model, usage_type), &row)) return usage_checks_refuse(flags, "as_not_on_file", model);
  return -1;
}

// Follows the pattern of usage_type_check: with an allowed blank the answer is -1 and row keeps
// its earlier content.
int model_check(const char* model, int flags, rbmod_rec* row) {
  if (blank_text(model, w::model)) return (flags & usage_checks_blank_allowed) ? -1 : usage_checks_refuse(flags, "md_blank", "");
  rbmod_rec found_row{};
  if (!found(rbmod_file, fit_text(model, w::model), &found_row)) return usage_checks_refuse(flags, "md_not_on_file", model);
  if (row) *row = found_row;
  return -1;
}

// The text lies in one static buffer that the next call overwrites, so a caller needing two
// descriptions must copy the first.
const char* model_description(const char* model) {
  static char description[41];
  rbmod_rec row{};
  // A blank model skips the read and gives the empty description.
  const bool exists = !blank_text(model, w::model) && found(rbmod_file, fit_text(model, w::model), &row);
  std::snprintf(description, sizeof description, "%s", exists ? row.description : "");
  return description;
}
