// The cost of the current stock movement made of chosen cost elements.
#pragma once

// The movement costs of the stock settings (total, labour, overhead,
// subcontract) summed by element letters: "L" labour, "O" overhead, "S"
// subcontract, "M" material (total less the other three); an empty or null
// text gives the total; other letters add nothing.
double cost_by_elements(const char* elements);
