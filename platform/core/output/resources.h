// Where message, form and print-form files live, and the order in which a
// (module, program) pair looks for them: the program's own file (in the
// current language's version "<program>.<language>" first, when a language
// is set), then the module's, then the shared "sy" files.
#pragma once

#include <string>
#include <vector>

// The resource root: $CYCLOR_RESOURCES, else the build's resources folder.
std::string resource_root();

// Candidate files for kind ("messages", "forms", "prints") and extension
// (".msg", ".frm", ".prt"), most specific first; only files that exist. Each
// look-up is made once a run.
std::vector<std::string> resource_files(const char* kind, const char* module,
                                        const char* program, const char* extension);
// Forgets the look-ups made, for resource files added or removed since.
void resource_files_forget();
