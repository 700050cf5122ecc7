// The tax-comment screen of an order line ("ce", "get_comment_keys").
#include "src/tax/legal_paper/legal_paper_comment_keys.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/screens/app_form.h"
#include "src/common/browses/comment_browse.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/standard_comment_row.h"
#include "src/datafile/access/row_access.h"

namespace {

// Takes six tax values of an order line through one form and hands them back only as a complete,
// checked set. The caller's one-digit codes become catalogue texts in a Values working copy, the
// operator edits those texts, and on accept they are checked and turned back into digits by
// finding them in the same catalogue. Lookup and defaults change the working copy alone, so
// leaving with abandon needs no undoing. The numbers refused_field returns are positions in the
// getfield list, and the two must stay in step.
constexpr const char* kForm = "get_comment_keys";
// Twenty characters, as the S20 fields take, and the terminator.
constexpr std::size_t kTextSize = 21;
constexpr std::size_t kCommentSize = 7;

// The texts of the objects "1" to "3" and tax types "1" to "4", read once.
struct MeaningTexts {
  std::array<std::string, 3> objects;
  std::array<std::string, 4> tax_types;
};
// The static is filled on the first call and kept until the program ends, so message texts changed
// later are not picked up. The check and the copying back both use it and so agree on the numbers.
const MeaningTexts& meaning_texts() {
  static const MeaningTexts texts = [] {
    MeaningTexts loaded;
    for (int i = 0; i < 3; ++i) loaded.objects[i] = fmsg(("object_" + std::to_string(i + 1)).c_str(), 0);
    for (int i = 0; i < 4; ++i) loaded.tax_types[i] = fmsg(("tax_type_" + std::to_string(i + 1)).c_str(), 0);
    return loaded;
  }();
  return texts;
}

// Code "2" with prefix "object_" reads the message "object_2". Only the first character counts; a
// null or empty code is padded to one blank, so the key then ends in a blank. The output must hold
// kTextSize bytes.
void code_message(char* out, const char* prefix, const char* code) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%-1.1s", prefix, code ? code : "");
  std::snprintf(out, kTextSize, "%s", fmsg(key, 0));
}

// The number ("1" ...) of the text among the texts, 0 when none.
template <std::size_t N>
int legal_paper_comment_keys_number_of(const char* text, const std::array<std::string, N>& texts) {
  // Trailing blanks are dropped on both sides, so padding to the field's width does not spoil the
  // match. Of two equal texts the lower number wins.
  const std::string wanted = trimmed_right(text);
  for (std::size_t i = 0; i < N; ++i)
    if (wanted == trimmed_right(texts[i])) return static_cast<int>(i) + 1;
  return 0;
}

struct Values {
  char ipi_comment[kCommentSize];
  char icms_comment[kCommentSize];
  char ipi_object[kTextSize];
  char icms_object[kTextSize];
  char ipi_tax_type[kTextSize];
  char icms_tax_type[kTextSize];
};

void set_values(Values* values, const char* ipi_comment, const char* icms_comment, const char* ipi_object,
                const char* icms_object, const char* ipi_tax_type, const char* icms_tax_type) {
  // The precision cuts a longer comment code to the six characters the field holds; null becomes
  // an empty text.
  std::snprintf(values->ipi_comment, kCommentSize, "%.6s", ipi_comment ? ipi_comment : "");
  std::snprintf(values->icms_comment, kCommentSize, "%.6s", icms_comment ? icms_comment : "");
  code_message(values->ipi_object, "object_", ipi_object);
  code_message(values->icms_object, "object_", icms_object);
  code_message(values->ipi_tax_type, "tax_type_", ipi_tax_type);
  code_message(values->icms_tax_type, "tax_type_", icms_tax_type);
}

bool comment_exists(int handle, const char* code) {
  // A comment is optional, so a blank code passes without a read.
  if (trimmed_right(code).empty()) return true;
  char key[121];
  // The key is padded to six characters: "AB" is sought as "AB" and four blanks.
  std::snprintf(key, sizeof key, "%-6.6s", code);
  opcomm_rec row{};
  return ARead(handle, 1, key, 1, 0, &row, sizeof row) == 0;
}

// The first refused field (1 to 6) after its message, or 0 when all pass.
int refused_field(int handle, const Values& values) {
  const MeaningTexts& texts = meaning_texts();
  int field = 0;
  // The chain runs in field order and stops at the first refusal, so the operator gets one message
  // at a time, about the field the cursor then goes to.
  if (!comment_exists(handle, values.ipi_comment)) {
    fpopmsg("invalid_ipitaxcomm", 0);
    field = 1;
  } else if (!comment_exists(handle, values.icms_comment)) {
    fpopmsg("invalid_icmstaxcomm", 0);
    field = 2;
  } else if (!legal_paper_comment_keys_number_of(values.ipi_object, texts.objects)) {
    fpopmsg("invalid_ipi_obj", 0);
    field = 3;
  } else if (!legal_paper_comment_keys_number_of(values.icms_object, texts.objects)) {
    fpopmsg("invalid_icms_obj", 0);
    field = 4;
  } else if (!legal_paper_comment_keys_number_of(values.ipi_tax_type, texts.tax_types)) {
    fpopmsg("invalid_ipi_tax", 0);
    field = 5;
  } else if (!legal_paper_comment_keys_number_of(values.icms_tax_type, texts.tax_types)) {
    fpopmsg("invalid_icms_tax", 0);
    field = 6;
  }
  return field;
}

// Two bytes hold one digit and the terminator; refused_field has already ruled out 0 when this is
// called.
void put_number(char* out, int number) { std::snprintf(out, 2, "%d", number); }

}  // namespace

// The default tax types and objects come ICMS before IPI, the reverse of the values themselves.
// All are plain char pointers, so a swapped pair would compile without complaint.
int lp_tax_comment_keys(const char* mode, char* ipi_object, char* ipi_tax_type, char* icms_object,
                        char* icms_tax_type, char* ipi_comment, char* icms_comment, const char* default_ipi_comment,
                        const char* default_icms_comment, const char* default_icms_tax_type,
                        const char* default_ipi_tax_type, const char* default_icms_object,
                        const char* default_ipi_object, int comment_handle) {
  AppForm form("ce", "get_comment_keys", kForm);
  Values values{};
  set_values(&values, ipi_comment, icms_comment, ipi_object, icms_object, ipi_tax_type, icms_tax_type);
  // A null mode counts as display, not entry.
  if (std::strcmp(mode ? mode : "", "ENTRY") != 0) {
    putfield(kForm, "ipi_tax_comment", values.ipi_comment, "icms_tax_comment", values.icms_comment, "ipi_object",
             values.ipi_object, "icms_object", values.icms_object, "ipi_tax_type", values.ipi_tax_type,
             "icms_tax_type", values.icms_tax_type, 0);
    WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
    getkey(1);
    return 0;
  }
  fkeys(join_msgs("1", "2", "new_comms", "9"), 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::accept, 1, 0);
  int start = 1;
  for (;;) {
    WRecordSourceLocation("GETFIELD", __FILE__, __LINE__);
    getfield(kForm, start, 1, "ipi_tax_comment", values.ipi_comment, "S6", "icms_tax_comment", values.icms_comment,
             "S6", "ipi_object", values.ipi_object, "S20", "icms_object", values.icms_object, "S20", "ipi_tax_type",
             values.ipi_tax_type, "S20", "icms_tax_type", values.icms_tax_type, "S20", 0);
    const int key = *Getfnkey();
    // Keeps the cursor on the field just left when the form comes up again; a number below 1 falls
    // back to the first field.
    start = *Getfieldnum() >= 1 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) return 0;
    // Fields 1 and 2 are the comment codes. Lookup on fields 3 to 6 matches no branch and simply
    // brings the form up again.
    if (key == fkey::lookup && (start == 1 || start == 2)) {
      char* comment = start == 1 ? values.ipi_comment : values.icms_comment;
      opcomm_rec row{};
      if (comment_browse(comment_handle, comment, &row))
        std::snprintf(comment, kCommentSize, "%.6s", row.comment_code);
    } else if (key == fkey::f4) {
      // Replaces all six working values, including any just typed; the caller's buffers stay as
      // they are until accept.
      set_values(&values, default_ipi_comment, default_icms_comment, default_ipi_object, default_icms_object,
                 default_ipi_tax_type, default_icms_tax_type);
      fpopmsg("comments_updated", 0);
    } else if (key == fkey::accept) {
      const int refused = refused_field(comment_handle, values);
      if (refused) {
        start = refused;
        continue;
      }
      const MeaningTexts& texts = meaning_texts();
      // Nothing is copied before all six values have passed, so the caller never gets a mixture of
      // old and new ones.
      std::snprintf(ipi_comment, kCommentSize, "%s", values.ipi_comment);
      std::snprintf(icms_comment, kCommentSize, "%s", values.icms_comment);
      put_number(ipi_object, legal_paper_comment_keys_number_of(values.ipi_object, texts.objects));
      put_number(icms_object, legal_paper_comment_keys_number_of(values.icms_object, texts.objects));
      put_number(ipi_tax_type, legal_paper_comment_keys_number_of(values.ipi_tax_type, texts.tax_types));
      put_number(icms_tax_type, legal_paper_comment_keys_number_of(values.icms_tax_type, texts.tax_types));
      return -1;
    }
  }
}
