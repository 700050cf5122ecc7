// The language of messages and printed documents: empty is the operator's
// own; a document may be printed in its company's or customer's language,
// with the operator's restored after it.
#pragma once

#include <string>

// Keeps the current language to come back to with restlang.
void savelang();
// Makes the language current (trailing blanks cut; empty: the operator's).
// A program's message and print-form files "<program>.<language>" are then
// taken before its plain ones.
void chgelang(const char* language);
// Makes the language kept by savelang current again.
void restlang();
// The current language; empty for the operator's own.
const std::string& current_language();
