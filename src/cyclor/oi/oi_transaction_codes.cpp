// Transaction codes of orders and lines.
#include "src/cyclor/oi/oi_transaction_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Three parallel tables, indexed by position 0 to 2, tie each code to its system key, form field
// and narrative type. The kinds text built from the system keys steers the defaults, the look-up
// and the check, so it must be filled before they are called. In all three a null line means the
// header's codes, otherwise the line's. Header defaults have to be set before line defaults,
// because some kinds copy the header's code to the line.
constexpr const char* kKeys[3] = {"OPTRANCOA", "OPTRANCOB", "OPTRANCOC"};
constexpr const char* kFields[3] = {"tran_code1", "tran_code2", "tran_code3"};
constexpr const char* kNarrativeTypes[3] = {"011", "012", "013"};

// Returns a pointer into the record itself, so writing through it changes the header or line. The
// position must be 0 to 2; the header is not read when a line is given.
char* code_of(ophead_rec* header, opdet_rec* line, int position) {
  if (line) {
    char* codes[3] = {line->analysis_code_1, line->analysis_code_2, line->analysis_code_3};
    return codes[position];
  }
  char* codes[3] = {header->tran_code1, header->tran_code2, header->tran_code3};
  return codes[position];
}

const char* customer_code(const slcust_rec* customer, int position) {
  const char* codes[3] = {customer->text_312, customer->text_324, customer->text_336};
  return codes[position];
}

// Header and line codes hold 10 characters.
void set_code(char* code, const char* text) { std::snprintf(code, 11, "%.10s", text); }

std::string form_initial_value(const char* form, int position) {
  *Geterrcode() = openform(form);
  char value[12] = {};
  getinitval(form, kFields[position], value, 11);
  return value;
}

// Only the first code can be a master code, and the flag must be exactly -1; with any other flag
// value, kind "M" is treated as a narrative code.
bool master_code(int position, const char* kinds, int master_flag) {
  return position == 0 && kinds[0] == 'M' && master_flag == -1;
}

}  // namespace

void oi_tran_code_kinds(char* kinds) {
  for (int i = 0; i < 3; ++i) {
    const char* value = SysKeyValue(kKeys[i], "00");
    char kind = value && value[0] ? value[0] : 'M';
    // "M" comes only from an empty key. The test is case-sensitive and its list lacks "M", so
    // values starting with "Y", "c" or even "M" all become "C".
    if (value && value[0] && !std::strchr("CHDNIB", kind)) kind = 'C';
    kinds[i] = kind;
  }
  kinds[3] = (kinds[0] == 'M' && kinds[1] == 'M' && kinds[2] == 'M') ? 'N' : 'Y';
  kinds[4] = '\0';
}

// Kinds "N" and "I" apply nowhere, so their codes are neither looked up nor checked. "I" still has
// an effect in the defaults, where a line copies the header's code.
int oi_tran_code_applies(const ophead_rec*, const opdet_rec* line, char kind) {
  if (kind == 'B' || kind == 'C' || kind == 'M') return -1;
  if (kind == 'D' && line) return -1;
  if (kind == 'H' && !line) return -1;
  return 0;
}

void oi_tran_code_defaults(ophead_rec* header, opdet_rec* line, const slcust_rec* customer,
                           const char* form, const char* kinds) {
  for (int position = 0; position < 3; ++position) {
    const char kind = kinds[position];
    char* code = code_of(header, line, position);
    if (!line) {
      if (oi_tran_code_applies(header, nullptr, kind))
        set_code(code, customer_code(customer, position));
      else
        set_code(code, form_initial_value(form, position).c_str());
      continue;
    }
    // Kinds "H" and "D" mirror each other: for "H" the header takes the customer's code and the
    // line the form's initial value, for "D" the other way round. "C", "I" and "M" need the
    // header's code already in place.
    switch (kind) {
      case 'B':
      case 'D': set_code(code, customer_code(customer, position)); break;
      case 'C':
      case 'I':
      case 'M': set_code(code, code_of(header, nullptr, position)); break;
      case 'H':
      case 'N': {
        char padded[11];
        std::snprintf(padded, sizeof padded, "%-10.10s", form_initial_value(form, position).c_str());
        set_code(code, padded);
        break;
      }
      default: break;
    }
  }
}

void oi_tran_code_pick(ophead_rec* header, opdet_rec* line, int field1, int field2, int,
                       int current_field, int master_flag, const char* kinds) {
  // A current field that is neither field1 nor field2 counts as the third code.
  const int position = current_field == field1 ? 0 : current_field == field2 ? 1 : 2;
  char* code = code_of(header, line, position);
  if (master_code(position, kinds, master_flag)) {
    oi_upper_calls().tranco_browse(NLFilesDir(), code, fmsg("tran_code1", 0));
    return;
  }
  if (oi_tran_code_applies(header, line, kinds[position]))
    narrative_pick(kNarrativeTypes[position], code, nullptr);
}

int oi_tran_codes_valid(ophead_rec* header, opdet_rec* line, int field1, int field2, int field3,
                        int* failing_field, int master_flag, const char* kinds) {
  const int fields[3] = {field1, field2, field3};
  // Stops at the first failing code, so later ones go unchecked, and *failing_field is written
  // only on failure.
  for (int position = 0; position < 3; ++position) {
    const char* code = code_of(header, line, position);
    if (master_code(position, kinds, master_flag)) {
      if (!oi_upper_calls().tranco_valid(NLFilesDir(), code)) {
        fpopmsg("tranco1_invalid", 0);
        *failing_field = fields[0];
        return 0;
      }
      continue;
    }
    // A code whose kind does not apply passes whatever it holds, for example kind "H" on a line.
    if (oi_tran_code_applies(header, line, kinds[position]) &&
        !narrative_check(kNarrativeTypes[position], code, 1, 1)) {
      *failing_field = fields[position];
      return 0;
    }
  }
  return -1;
}
