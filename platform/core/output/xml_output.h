// Report output as XML forms: instead of printed lines, each form (a
// subform of a report form, or one printed line) is an element holding its
// fixed texts and its fields with their places. On when $CYCLOR_XML_OUTPUT
// is "1". The layout is in docs/printing.md.
#pragma once

#include <cstdio>
#include <string>

// Nonzero when report output goes to XML (the argument is the output kind;
// 1, report output, is the only one).
int XML(int kind);

// <form lines="N" subform="NAME"> (no subform attribute without a name).
void xform(std::FILE* out, int lines, const char* subform);
// <fixed line="L" column="C">TEXT</fixed>: a fixed text of the form, its
// line and column counted from 0.
void xfixed(std::FILE* out, int line, int column, const std::string& text);
// <field name=".." format=".." line="L" column="C" width="W" type="T">TEXT</field>
void xfield(std::FILE* out, const std::string& name, const std::string& format, int line, int column, int width,
            char type, const std::string& text);
// </form>
void xformend(std::FILE* out);
