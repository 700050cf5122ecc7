// Trial kitting: whether an assembly can be made now from the free stock of
// its components, and what is short, level by level.
#pragma once

// Kits the product (warehouse and product code, 22 characters) once for the
// quantity text (blank: the quantity is asked for) on today's date, for the
// calling application and program, whose messages and forms are current
// again on return. 1 after the kitting; 0 when it could not run (an empty
// argument, stock not installed, a table or the work file not to be had),
// each said in a pop-up.
// With a blank application the enquiry runs on its own: assembly after
// assembly is entered and kitted until the operator leaves (1).
int trial_kit_enquiry(const char* application, const char* program, const char* product_key,
                      const char* quantity_text);
