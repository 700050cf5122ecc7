// The look-ups of sales services (opserv.m) and purchase services (poserv.m).
#pragma once

struct opserv_rec;

// From the start code on the services table of the handle: service,
// description and unit. -1 when the operator chose one with F9 (its row in
// *row), else 0 with *row left as it was.
int service_browse(int handle, const char* start_code, opserv_rec* row);

// The same over opserv.m from the code (at least 21 bytes). With a maximum
// above 0 the operator may tag up to that many services (listed afterwards
// by brselkey); otherwise the chosen code is copied back. -1 after F9.
int sales_service_browse(char* code, int maximum_tags);
// The same over poserv.m.
int purchase_service_browse(char* code, int maximum_tags);
