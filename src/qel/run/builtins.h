// The built-ins that reach outside the values: names of references, text
// length and search, the environment, system keys, messages, the user and
// the company, running a program, the highest collating character, and
// the procedures putenv, writelog, progress and background.
#pragma once

#include "src/qel/eval/values.h"

namespace qel {

struct tree_node;

val bi_nameof(const tree_node* reference);
val bi_strlen(const val& text);
val bi_strpos(const val& text, const val& sought);
val bi_getenv(const val& name);
val bi_getsyskey(const val& name);
val bi_getmsg(const val& name);
val bi_username();
val bi_company();
val bi_system(const val& command);
val bi_highchar(const val& count);

void bi_putenv(const val& name, const val& value);
void bi_writelog(const val& text);
void bi_progress(const val& text);
[[noreturn]] void bi_background();

// The module and application whose messages getmsg reads (-m, -a).
void set_message_application(const char* module, const char* application);
// That module and application: the report forms are theirs as well.
const char* run_module();
const char* run_application();

}  // namespace qel
