// The serial and batch checks of a traced line despatched from an ASCII
// despatch file: the named serials or batches must add up to the despatched
// quantity and be free in the line's warehouse; the line's allocations are
// then moved onto exactly those queue rows. With "DA0812" the line may go
// beyond its allocation, the shortfall allocated on the spot.
#pragma once

#include <map>
#include <string>

struct ascii_import_ctx;
struct ascii_batch_entry;
struct opdet_rec;
struct ophead_xstruct;
struct stock_rec;
struct stque_rec;

// One queue row in the serial allocation list of a line.
struct serial_allocation {
  std::string sequence;  // the queue row's sequence (6)
  double wanted = 0;
  double allocated = 0;
  bool new_serial = false;  // the queue row takes this serial number
};
// Keyed by serial number.
using serial_allocations = std::map<std::string, serial_allocation>;

// One queue row of a batch in the batch allocation list of a line.
struct batch_allocation {
  double wanted = 0;
  double allocated = 0;
};
// Keyed by batch (10) and queue sequence (6).
using batch_allocations = std::map<std::string, batch_allocation>;

// -1 or 1 when the line may be despatched, 0 when refused (logged). Bundle
// headers check their traced components; serial-numbered lines their
// serials; other lines their batches. Leaves the order-line table
// (instance 2) positioned on the line.
int traced_line_check(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const ophead_xstruct& header_ext);

// The serial or batch check of every traced product component of the
// bundle, stopping at the first refusal: -1 or 0.
int bundle_traced_check(ascii_import_ctx& ctx, const opdet_rec& header, const ophead_xstruct& header_ext);

// -1 accepted, 0 refused. bundle_header is null for a line of its own.
int serial_despatch_check(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const opdet_rec* bundle_header,
                          const ophead_xstruct& header_ext);
int batch_despatch_check(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const opdet_rec* bundle_header,
                         const ophead_xstruct& header_ext);

// -1 when a queue row of the line's warehouse carries the serial with at
// least 1 free (left in row). found: a row of the warehouse carries it;
// held: one was passed over as held (with "DA0812" and "DA0545").
int serial_find_free(const char* serial, const opdet_rec& line, stque_rec* row, int* found, int* held);

// Serials recorded at despatch ("OPALLOCSER" "OUT"): each named serial not in
// the list takes an allocated serial the file does not name, else a free
// queue row of the warehouse. -1 when every named serial has a row.
int serial_assign_out(ascii_import_ctx& ctx, const opdet_rec& line, serial_allocations& list);

// A free queue row of the line's warehouse and product whose sequence is
// not yet in the list (left in row): -1, else 0.
int serial_free_row(const opdet_rec& line, const serial_allocations& list, stque_rec* row);

// The batch entry's quantity covered by the line's allocations of that batch
// first, then by its free queue rows: 1 covered, 0 not. held: a held row of
// the batch was passed over.
int batch_cover_check(const ascii_batch_entry& entry, const opdet_rec& line, batch_allocations& list, int* held);

// Moves one queue row's allocation to the line: the row's free quantity and
// the line's allocation row change by wanted - allocated; a serial given
// becomes the queue row's serial number.
void alloc_adjust(double wanted, double allocated, const std::string& sequence, const char* serial,
                  const stock_rec& stock, const opdet_rec& line);
