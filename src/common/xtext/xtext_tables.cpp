// The extended-text tables: definitions and what each text type reads.
#include "src/common/xtext/xtext_tables.h"

#include "platform/core/dictionary.h"

namespace {

const dictionary::Registration slctxt_definition({
    slctxt_file, "slctxt", "slctxt.m", "SLFILESDD", "Standard texts of customers", 'S', sizeof(slctxt_rec),
    {{"customer", 1, offsetof(slctxt_rec, customer), 8},
     {"line_number", 1, offsetof(slctxt_rec, line_number), 3},
     {"text", 1, offsetof(slctxt_rec, text), xtext_text_size},
     {"include", 1, offsetof(slctxt_rec, include), 1}},
    {{"slctxt_key", {"customer", "line_number"}, true}},
    {}});

const dictionary::Registration sohtxt_definition({
    sohtxt_file, "sohtxt", "sohtxt.m", "SOFILESDD", "Header texts of delivery schedules", 'S', sizeof(sohtxt_rec),
    {{"owner_key", 1, offsetof(sohtxt_rec, owner_key), 28},
     {"line_number", 1, offsetof(sohtxt_rec, line_number), 3},
     {"print_code", 1, offsetof(sohtxt_rec, print_code), xtext_print_size},
     {"text", 1, offsetof(sohtxt_rec, text), xtext_text_size}},
    {{"sohtxt_key", {"owner_key", "line_number"}, true}},
    {}});

const dictionary::Registration soxtxt_definition({
    soxtxt_file, "soxtxt", "soxtxt.m", "SOFILESDD", "Line texts of delivery schedules", 'S', sizeof(soxtxt_rec),
    {{"owner_key", 1, offsetof(soxtxt_rec, owner_key), 18},
     {"line_number", 1, offsetof(soxtxt_rec, line_number), 3},
     {"print_code", 1, offsetof(soxtxt_rec, print_code), xtext_print_size},
     {"text", 1, offsetof(soxtxt_rec, text), xtext_text_size}},
    {{"soxtxt_key", {"owner_key", "line_number"}, true}},
    {}});

dictionary::TableDefinition order_text_definition(int file, const char* name, const char* file_name,
                                                  const char* description) {
  return {file, name, file_name, "OPFILESDD", description, 'S', sizeof(order_text_rec),
          {{"order_no", 1, offsetof(order_text_rec, order_no), 10},
           {"line_number", 1, offsetof(order_text_rec, line_number), 3},
           {"print_code", 1, offsetof(order_text_rec, print_code), xtext_print_size},
           {"text", 1, offsetof(order_text_rec, text), xtext_text_size}},
          {{std::string(name) + "_key", {"order_no", "line_number"}, true}},
          {}};
}

const dictionary::Registration ophtxt_definition(
    order_text_definition(ophtxt_file, "ophtxt", "ophtxt.m", "Header texts of orders"));
const dictionary::Registration opihtxt_definition(
    order_text_definition(opihtxt_file, "opihtxt", "opihtxt.m", "Invoice texts of orders"));

constexpr XtextTable tables[] = {
    {1, slctxt_file, 8, true, sizeof(slctxt_rec), -1, offsetof(slctxt_rec, text)},
    {2, sohtxt_file, 28, false, sizeof(sohtxt_rec), offsetof(sohtxt_rec, print_code), offsetof(sohtxt_rec, text)},
    {3, soxtxt_file, 18, false, sizeof(soxtxt_rec), offsetof(soxtxt_rec, print_code), offsetof(soxtxt_rec, text)},
    {5, ophtxt_file, 10, false, sizeof(order_text_rec), offsetof(order_text_rec, print_code),
     offsetof(order_text_rec, text)},
    {6, opihtxt_file, 10, false, sizeof(order_text_rec), offsetof(order_text_rec, print_code),
     offsetof(order_text_rec, text)},
    {7, opxtxt_file, 14, false, sizeof(opxtxt_rec), offsetof(opxtxt_rec, print_code), offsetof(opxtxt_rec, text)},
};

}  // namespace

const XtextTable* xtext_table(int type) {
  for (const XtextTable& table : tables)
    if (table.type == type) return &table;
  return nullptr;
}
