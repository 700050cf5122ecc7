// The look-up of sales services (opserv.m).
#pragma once

struct opserv_rec;

// From the start code on the services table of the handle: service,
// description and unit. -1 when the operator chose one with F9 (its row in
// *row), else 0 with *row left as it was.
int service_browse(int handle, const char* start_code, opserv_rec* row);
