// A table's rows as named fields, in the fixture language ("table", "row",
// then "  column value" lines), for people checking what a run wrote and
// for tests.
#pragma once

#include <string>

namespace fixture {

// The rows of the table file at the path, in the order of its first key,
// each column named by the table's registered definition (found by the
// file's name). Texts are shown quoted with their trailing blanks and zero
// bytes cut; a zero byte inside a text shows as \0. Throws Error when no
// definition is registered for the file or the table cannot be read.
std::string table_rows_text(const std::string& path);

}  // namespace fixture
