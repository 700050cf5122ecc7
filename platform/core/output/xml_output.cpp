// Writing XML forms.
#include "platform/core/output/xml_output.h"

#include <cstdlib>
#include <cstring>

namespace {

// Writes report forms as XML elements straight to a stream. A form is made by xform, then its
// xfixed and xfield elements, then xformend; no state is kept between the calls, so the caller
// must keep that order. Names and texts go through one escaping routine, which also replaces the
// double quote because it serves attribute values as well as element content.
void xml_escaped(std::FILE* out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': std::fputs("&amp;", out); break;
      case '<': std::fputs("&lt;", out); break;
      case '>': std::fputs("&gt;", out); break;
      case '"': std::fputs("&quot;", out); break;
      default: std::fputc(c, out);
    }
  }
}

}  // namespace

// Only the exact text "1" turns it on, and only for kind 1; "1 " or "yes" gives 0.
int XML(int kind) {
  const char* on = std::getenv("CYCLOR_XML_OUTPUT");
  return kind == 1 && on && std::strcmp(on, "1") == 0 ? 1 : 0;
}

void xform(std::FILE* out, int lines, const char* subform) {
  std::fprintf(out, "<form lines=\"%d\"", lines);
  if (subform && *subform) {
    std::fputs(" subform=\"", out);
    xml_escaped(out, subform);
    std::fputc('"', out);
  }
  std::fputs(">\n", out);
}

void xfixed(std::FILE* out, int line, int column, const std::string& text) {
  std::fprintf(out, "<fixed line=\"%d\" column=\"%d\">", line, column);
  xml_escaped(out, text);
  std::fputs("</fixed>\n", out);
}

void xfield(std::FILE* out, const std::string& name, const std::string& format, int line, int column, int width,
            char type, const std::string& text) {
  std::fputs("<field name=\"", out);
  xml_escaped(out, name);
  std::fputs("\" format=\"", out);
  xml_escaped(out, format);
  std::fprintf(out, "\" line=\"%d\" column=\"%d\" width=\"%d\" type=\"%c\">", line, column, width, type);
  xml_escaped(out, text);
  std::fputs("</field>\n", out);
}

void xformend(std::FILE* out) { std::fputs("</form>\n", out); }
