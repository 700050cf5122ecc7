// Formats of report form fields.
#include "platform/core/output/report_fields.h"

#include "platform/core/output/print_form.h"

// Builds a field's format text and fits values into a width by cutting, padding and aligning; the
// yes/no wording is a separate step for the caller.
std::string buildfmt(const PrintField& field) {
  std::string format = "%";
  if (field.yesno) format += 'y';
  if (!field.right) format += '-';
  return format + std::to_string(field.width) + "s";
}

std::string fmtfld(const std::string& text, const std::string& format, int width) {
  if (width <= 0) return text;
  const auto room = static_cast<std::size_t>(width);
  // Cutting first keeps the pad length from going below zero: "Yes" in width 5 gets 2 blanks.
  std::string cut = text.substr(0, room);
  const bool left = format.find('-') != std::string::npos || format.empty();
  const std::string pad(room - cut.size(), ' ');
  return left ? cut + pad : pad + cut;
}

std::string yntran(const std::string& text) {
  if (text == "Y" || text == "y") return "Yes";
  if (text == "N" || text == "n") return "No";
  return text;
}
