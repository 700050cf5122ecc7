// Dictionary definitions of the extension tables of the order header, order
// line, customer and stock item rows, registered when the program loads.
#pragma once

// The number of extension tables registered here. Calling it from the
// catalogue keeps the registrations in every program that uses extensions.
int ExtensionTablesRegistered();
