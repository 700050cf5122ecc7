// The commitment period a requisition carries of its own (with DA0585).
#pragma once

// Reads the requisition of the header (requisition number at 9) from
// poreq.m of the purchasing directory with its extension; true, with "YYPP"
// in period (5 bytes), when its commitment year and period are both set.
bool requisition_commitment_period(const char* requisition_header, char* period);
