/*
 * Carries out built-in functions of the report language, taking and returning val objects. Text
 * arguments are first clipped or passed through as strings, and a null or void one ends the call
 * early, with a void result where there is one. Results are built with make_text or make_int. The
 * functions share one piece of state here, the application whose messages bi_getmsg reads, which
 * set_message_application changes.
 */
#include "src/qel/run/builtins.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/companies.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/run/tlink.h"
#include "platform/core/run/user.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/variables.h"
#include "src/qel/run/run_log.h"

namespace qel {
namespace {

// Bounds of the texts the built-ins copy.
constexpr std::size_t kMessageRoom = 200;
constexpr std::size_t kEnvironmentRoom = 200;
constexpr long long kLongestString = 30000;

struct builtins_application {
  std::string module = "rw";
  std::string application = "report_writer";
};

// Each thread has its own copy, and it starts with the defaults, so the names can be read before
// set_message_application is called.
builtins_application& builtins_messages() {
  thread_local builtins_application a;
  return a;
}

// Void is tested first, so val_isnull sees only values of a real type.
bool builtins_null(const val& v) { return v.type->code == T_VOID || val_isnull(v); }

// A string as it is, anything else clipped.
val builtins_text(const val& v) { return v.type->code == T_STR ? v : ev_clip(O_CLIP, v); }

// A text without its trailing blanks as a string value.
val builtins_clipped_text(const char* text) {
  return make_text(text, static_cast<std::size_t>(clplen(text)));
}

// A null that still has the string type, unlike void: bi_getenv gives this for a variable that is
// not set, and void when the name itself is null.
val builtins_null_string() {
  val v = make_text("", 0);
  rval_tonull(&v.payload, v.type);
  return v;
}

}  // namespace

// Each argument falls back to its default separately, so passing two nulls resets both.
void set_message_application(const char* module, const char* application) {
  builtins_messages().module = module ? module : "rw";
  builtins_messages().application = application ? application : "report_writer";
}

// The pointers refer to this thread's strings and may go stale at the next
// set_message_application.
const char* run_module() { return builtins_messages().module.c_str(); }
const char* run_application() { return builtins_messages().application.c_str(); }

val bi_nameof(const tree_node* reference) {
  // Only a field with a declared initial value has a name to give, and a
  // field parameter: the field it stands for.
  if (!reference || reference->op != O_DOT || !reference->right.node || reference->right.node->op != O_STR) {
    return val_void();
  }
  const char* name = reference->right.node->left.text;
  const location record = var_lvalue(reference->left.node, kCurrentValue, nullptr);
  const symbol* field = nullptr;
  // The field list ends with a null pointer, and a type that is missing or not a record skips the
  // loop.
  for (int i = 0; record.type && record.type->code == T_REC && record.type->fields[i]; ++i) {
    if (std::strcmp(record.type->fields[i]->name, name) == 0) field = record.type->fields[i];
  }
  std::string text;
  if (field && field->init) {
    text = field->name;
  } else {
    // A parameter is sought only if the record has no field of that name; a field without an
    // initial value therefore gives void.
    const sym_entry* parameter = field ? nullptr : record_field_parameter(record.type, name);
    if (!parameter || !parameter->given) return val_void();
    text = parameter->given;
  }
  return make_text(text.c_str(), text.size());
}

val bi_strlen(const val& text) {
  const val t = builtins_text(text);
  if (builtins_null(t)) return val_void();
  // Counts bytes up to the closing null; a string argument is not clipped, so its trailing blanks
  // count.
  return make_int(static_cast<std::int32_t>(std::strlen(t.payload.text)));
}

val bi_strpos(const val& text, const val& sought) {
  const val t = builtins_text(text), s = builtins_text(sought);
  if (builtins_null(t) || builtins_null(s) || !*s.payload.text) return val_void();
  const char* found = std::strstr(t.payload.text, s.payload.text);
  if (!found) return val_void();
  // The position counts from 0: "cd" in "abcd" gives 2. No match and an empty sought text give
  // void, so 0 always means a match at the start.
  return make_int(static_cast<std::int32_t>(found - t.payload.text));
}

val bi_getenv(const val& name) {
  const val n = ev_clip(O_CLIP, name);
  if (builtins_null(n)) return val_void();
  const char* value = std::getenv(n.payload.text);
  return value ? builtins_clipped_text(value) : builtins_null_string();
}

val bi_getsyskey(const val& name) {
  const val n = ev_clip(O_CLIP, name);
  if (builtins_null(n)) return val_void();
  const char* value = getsyskey(n.payload.text, 0);
  return value ? builtins_clipped_text(value) : builtins_null_string();
}

val bi_getmsg(const val& name) {
  const val n = builtins_text(name);
  if (builtins_null(n)) return val_void();
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(builtins_messages().module.c_str(), builtins_messages().application.c_str(), 0);
  const bool known = message_exists(n.payload.text);
  // The text is copied while the message application is in force, and the caller's state is
  // restored before any return.
  std::string text = known ? fmsg(n.payload.text, 0) : "";
  restapp(saved);
  if (!known) return val_void();
  // At most 199 characters are kept, and trailing blanks are removed after the cut.
  if (text.size() > kMessageRoom - 1) text.resize(kMessageRoom - 1);
  return builtins_clipped_text(text.c_str());
}

val bi_username() {
  const char* user = ch_getuser();
  if (!user || !*user) return val_void();
  return make_text(user, std::strlen(user));
}

val bi_company() {
  workdir_rec row{};
  const char* code = Get_wdname();
  // A missing name, or any ReadComp result but 1, gives void, so the title is taken only from a
  // row that was read.
  if (!code || !*code || ReadComp(code, &row) != 1) return val_void();
  const char* title = gwdtitle(&row);
  if (!title) return val_void();
  return make_text(title, std::strlen(title));
}

val bi_system(const val& command) {
  const val c = builtins_text(command);
  if (builtins_null(c)) return val_void();
  const int status = t_link(c.payload.text, 0);
  *Geterrcode() = status;
  return make_int(status);
}

val bi_highchar(const val& count) {
  std::int32_t n = 0;
  // The range is checked before the cast below, where a negative count would become a huge size.
  if (builtins_null(count) || !as_int(count, &n) || n < 1 || n > kLongestString) return val_void();
  // The core library's HighChar stops at 400 characters: build longer ones.
  const std::string text(static_cast<std::size_t>(n), GetHighCharVal());
  return make_text(text.c_str(), text.size());
}

void bi_putenv(const val& name, const val& value) {
  const val n = ev_clip(O_CLIP, name), v = builtins_text(value);
  if (builtins_null(n) || builtins_null(v)) return;
  const std::size_t total = std::strlen(n.payload.text) + std::strlen(v.payload.text);
  // The sum leaves out the equals sign: 200 characters are accepted, and a longer setting is
  // dropped without a message.
  if (total > kEnvironmentRoom) return;
  // The environment keeps the text itself: it stays for the whole run.
  const std::string setting = std::string(n.payload.text) + "=" + v.payload.text;
  putenv(qel_strsave(setting.c_str()));
}

void bi_writelog(const val& text) {
  const val t = builtins_text(text);
  if (builtins_null(t)) return;
  // The report's own lines are logged whatever the run's -l says: it
  // suppresses only the run's start and end entries.
  update_log(run_settings().report_name, t.payload.text);
}

void bi_progress(const val& text) {
  const val t = builtins_text(text);
  if (builtins_null(t)) return;
  progress("Execution", t.payload.text);
}

void bi_background() { qel_runtime_error(0, "background mode not supported within this product"); }

}  // namespace qel
