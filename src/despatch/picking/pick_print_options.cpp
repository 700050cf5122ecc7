// The print options of the picking-list program.
#include "src/despatch/picking/pick_print_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/picking/pick_run.h"

namespace {

// Runs the print options form until its answers pass or it is abandoned. get_opts copies the run's
// letters into text buffers; ask_fields shows them and writes the answers back to the run, apart
// from the zone, which is edited in place in picking_statics(). On F9 check_options tests them and
// answers through the shared function key: left at accept it ends the loop, none asks again,
// abandon gives up. run.opts_field carries the place to resume. The analysis order has a form and
// loop of its own, entered from that check.
constexpr const char* pick_print_options_source = "src/despatch/picking/pick_print_options.cpp";
constexpr const char* pick_print_options_form = "print_options";
constexpr const char* analysis_form = "analysis_sequence";

char pick_print_options_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
// The test for '\0' is needed because strchr also finds the terminator of letters, so an empty
// answer would pass as valid.
bool one_of(char answer, const char* letters) { return answer != '\0' && std::strchr(letters, pick_print_options_lower(answer)); }

// The answers as the form's one-letter texts.
struct option_texts {
  char print_list[2], sep_by_order[2], print_despatch[2], sequence[2], services[2];
};

// The fields asked: with weights and volumes the order separation, and the
// zone only when zones are in use as well.
bool zone_asked(const pick_run& run) { return run.da0450_on && picking_statics().zones_on; }

void ask_fields(pick_run& run, option_texts& t) {
  char* zone = picking_statics().zone;
  using screen_detail::to_arg;
  // Each field is a triple of name, buffer and format. Fields not in use are left out of the list,
  // so the positions of the later ones move up by one.
  std::vector<screen_detail::Arg> fields = {to_arg("print_list"), to_arg(t.print_list), to_arg("S1")};
  if (run.da0450_on) fields.insert(fields.end(), {to_arg("sep_by_order"), to_arg(t.sep_by_order), to_arg("S1")});
  fields.insert(fields.end(), {to_arg("print_despatch"), to_arg(t.print_despatch), to_arg("S1"), to_arg("sequence"),
                               to_arg(t.sequence), to_arg("S1"), to_arg("services"), to_arg(t.services), to_arg("S1")});
  if (zone_asked(run)) fields.insert(fields.end(), {to_arg("zone"), to_arg(zone), to_arg("S1")});
  fields.push_back(to_arg(0));
  WRecordSourceLocation("GETFIELD", pick_print_options_source, __LINE__);
  getfield_list(pick_print_options_form, *Getfieldnum(), run.first_input, fields);
  // Copied back whatever key ended the form, so after F1 the run can hold answers that were not
  // checked.
  run.print_list = t.print_list[0];
  run.sep_by_order = t.sep_by_order[0];
  run.print_despatch = t.print_despatch[0];
  run.sequence = t.sequence[0];
  run.services = t.services[0];
  // A zone left empty is no zone; a letter is kept in lower case, as the
  // checks and the print compare it.
  if (zone_asked(run) && zone[0] == '\0') std::strcpy(zone, " ");
  if (zone_asked(run)) zone[0] = pick_print_options_lower(zone[0]);
}

const char* sequence_refusal(const pick_run& run) {
  const bool by_customer = run.da0349_on != 0;
  const bool by_load = UsingDA0746And0820() != 0;
  const char letter = pick_print_options_lower(run.sequence);
  // "a" and "o" are open to every run, "c" and "l" only with their switches. The message follows
  // the switches, not the letter: "l" with only by_customer set gives "bad_sequence_2".
  if (letter == 'a' || letter == 'o' || (letter == 'c' && by_customer) || (letter == 'l' && by_load)) return nullptr;
  if (by_customer && by_load) return "bad_sequence_4";
  if (by_load) return "bad_sequence_3";
  return by_customer ? "bad_sequence_2" : "bad_sequence";
}

// The field checks in their order; the message of the first refusal, with
// opts_field moved past each field that passed.
const char* refusal(pick_run& run) {
  // opts_field must be 1 on entry, and each increment has to match a field that ask_fields lists.
  // A bad sequence stops at 4 with the order separation asked (1, 2, 3 passed) and at 3 without
  // it. When all pass it stands one past services, which is the zone's position, so a zone refusal
  // resumes there.
  if (!one_of(run.print_list, "nds")) return "bad_print_list";
  ++run.opts_field;
  if (run.da0450_on) {
    if (!one_of(run.sep_by_order, "yn")) return "bad_sort_des";
    ++run.opts_field;
  }
  if (!one_of(run.print_despatch, "yn")) return "bad_print_des";
  ++run.opts_field;
  if (const char* message = sequence_refusal(run)) return message;
  ++run.opts_field;
  if (!one_of(run.services, "yn")) return "bad_services";
  ++run.opts_field;
  return nullptr;
}

const char* zone_refusal(const pick_run& run) {
  if (!zone_asked(run)) return nullptr;
  const char zone = picking_statics().zone[0];
  // Separation by order rules out zones "z" and "c"; "o" and the blank for no zone stay allowed.
  if (pick_print_options_lower(run.sep_by_order) == 'y' && (zone == 'z' || zone == 'c')) return "bad_sort_comb";
  if (zone != ' ' && zone != 'z' && zone != 'c' && zone != 'o') return "bad_sort_zone";
  return nullptr;
}

void check_options(pick_run& run) {
  const char* message = refusal(run);
  // Reached only when the other letters are valid. Leaving the analysis form with F1 abandons the
  // whole options form, not just this answer.
  if (!message && pick_print_options_lower(run.sequence) == 'a' && analysis_sequence_entry(run.analysis_order) == 0) {
    run.opts_field = 1;
    *Getfnkey() = fkey::abandon;
    return;
  }
  if (!message) message = zone_refusal(run);
  if (!message) return;
  fpopmsg(message, 0);
  *Getfnkey() = fkey::none;
}

}  // namespace

void get_opts(pick_run& run) {
  run.gosub.enter("get_opts");
  run.status = openform(pick_print_options_form);
  fkeys(fmsg("fkeys_1", 0), 0);
  run.opts_field = 1;
  run.first_input = 1;
  option_texts texts = {{run.print_list, '\0'}, {run.sep_by_order, '\0'}, {run.print_despatch, '\0'},
                        {run.sequence, '\0'}, {run.services, '\0'}};
  for (;;) {
    *Getfieldnum() = run.opts_field;
    // The field to resume at has just been handed over; back at 1, it is ready for the counting in
    // refusal, and a key other than F9 restarts at the first field.
    run.opts_field = 1;
    ask_fields(run, texts);
    run.first_input = 0;
    const int key = *Getfnkey();
    if (key == fkey::accept) check_options(run);
    else if (key != fkey::abandon) bell();
    // The key is read afresh, since check_options may have changed it after it was copied into
    // key.
    if (*Getfnkey() == fkey::accept || *Getfnkey() == fkey::abandon) break;
  }
  fkeys("", 0);
  closform(pick_print_options_form);
}

int analysis_sequence_entry(char* order) {
  *Geterrcode() = openform(analysis_form);
  char index[3][2] = {};
  putfield(analysis_form, "tran_code1_prompt", fmsg("header_tran_1", 0), 0);
  putfield(analysis_form, "tran_code2_prompt", fmsg("header_tran_2", 0), 0);
  putfield(analysis_form, "tran_code3_prompt", fmsg("header_tran_3", 0), 0);
  int first = 1;
  int result = 0;
  for (;;) {
    WRecordSourceLocation("GETFIELD", pick_print_options_source, __LINE__);
    getfield(analysis_form, 1, first, "index1", index[0], "N1", "index2", index[1], "N1", "index3", index[2], "N1",
             0);
    first = 0;
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) {
      bell();
      continue;
    }
    int wrong = -1;
    // Stops at the first entry above 3: "1", "5", "7" leaves wrong at 1. An entry left empty reads
    // as 0 and passes.
    for (int i = 0; i < 3 && wrong < 0; ++i)
      if (std::atoi(index[i]) > 3) wrong = i;
    if (wrong >= 0) {
      fpopmsg("wrong_sequence", 0);
      *Getfnkey() = fkey::none;
      *Getfieldnum() = wrong + 1;
      continue;
    }
    // Written only once all three entries pass, so F1 leaves the caller's order as it was. Entries
    // "2", "0", "1" become 1, -1, 0. Only the range is checked, so the same number may be given
    // twice.
    for (int i = 0; i < 3; ++i) order[i] = static_cast<char>(std::atoi(index[i]) - 1);
    result = -1;
    break;
  }
  closform(analysis_form);
  return result;
}
