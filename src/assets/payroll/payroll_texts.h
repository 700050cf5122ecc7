// The payroll's texts: calculation methods, element types, employee
// statuses, payroll frequencies and the one-line description of a pay
// element's calculation, all message texts of the running program.
#pragma once

#include <string>

// By number (0-10) or by the element's method character.
std::string py_calc_method_text(int method);
std::string py_calc_method_name(char method);
// By number (0-3) or by the element's type character.
std::string py_element_type_text(int type);
std::string py_element_type_name(char type);
// The employee status character's text (at most 30 characters).
std::string py_status_text(char status);
// The payroll frequency character's text (at most 30 characters) into out;
// an unknown character leaves out as it was.
void py_frequency_text(char frequency, std::string* out);
// The description of a pay element's calculation by its method (at most 30
// characters); element is the pay element row.
std::string py_calc_description(char method, const char* element, const char* reference,
                                const char* category_number);
