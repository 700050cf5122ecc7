// The project a customer's stock movements are posted to: the project of the
// purchasing location the customer names.
#pragma once

// With DA0432 and a customer code: the project code (at most 16 characters)
// of the location in the customer's extension ("location", slcustloc.m);
// blank otherwise or when either row is missing. A static text that the next
// call overwrites.
const char* CustomerProjectCode(const char* customer);
