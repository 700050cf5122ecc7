# The allocation enquiry: what an order line (line_*) or a whole order
# (order_*) holds; bank 1 shows stock detail, bank 2 cost detail.
form line_bank1
  text   3 2 "Order"
  field  order_number 3 9 10
  text   3 21 "Line"
  field  line_number 3 26 4
  field  h_warehouse 4 9 2
  field  h_product 4 12 20
  field  h_unit_code 4 33 6
  text   6 2 "Line"
  field  head1 6 7 10
  text   6 20 "Batch      Lot        Bin        Expiry   Received"
  array  lno 7 2 4 10
  array  allocated 7 7 12 10
  array  batch 7 20 10 10
  array  lot 7 31 10 10
  array  bin 7 42 10 10
  array  expiry_date 7 53 8 10
  array  date_received 7 62 8 10
  field  pallet_msg 18 2 20
end
form line_serial_bank1
  text   3 2 "Order"
  field  order_number 3 9 10
  text   3 21 "Line"
  field  line_number 3 26 4
  field  h_warehouse 4 9 2
  field  h_product 4 12 20
  field  h_unit_code 4 33 6
  text   6 2 "Line"
  field  head1 6 7 10
  text   6 28 "Serial number        Batch      Bin"
  array  lno 7 2 4 10
  array  allocated 7 7 12 10
  array  sno_start 7 20 3 10
  array  serial_number 7 24 20 10
  array  sno_end 7 45 3 10
  array  batch 7 49 10 10
  array  bin 7 60 10 10
  field  pallet_msg 18 2 20
end
form line_bank2
  text   3 2 "Order"
  field  order_number 3 9 10
  text   3 21 "Line"
  field  line_number 3 26 4
  field  h_warehouse 4 9 2
  field  h_product 4 12 20
  field  h_unit_code 4 33 6
  text   6 2 "Line"
  field  head2 6 7 10
  text   6 20 "Unit   Certificate                     Unit cost Pallet"
  array  lno 7 2 4 10
  array  allocated 7 7 12 10
  array  unit_code 7 20 6 10
  array  c_o_c 7 27 20 10
  array  unit_cost 7 48 20 10
  array  pallet_number 7 69 12 10
  field  pallet_msg 18 2 20
end
form order_bank1
  text   3 2 "Order"
  field  order_number 3 9 10
  text   5 2 "Line Wh Product"
  field  head1 5 30 10
  text   5 43 "Batch      Bin        Expiry"
  array  lno 6 2 4 10
  array  warehouse 6 7 2 10
  array  product 6 10 20 10
  array  allocated 6 31 12 10
  array  batch 6 44 10 10
  array  bin 6 55 10 10
  array  expiry_date 6 66 8 10
  field  pallet_msg 18 2 20
end
form order_bank2
  text   3 2 "Order"
  field  order_number 3 9 10
  text   5 2 "Line Wh Product"
  field  head2 5 30 10
  text   5 43 "Unit              Unit cost Pallet"
  array  lno 6 2 4 10
  array  warehouse 6 7 2 10
  array  product 6 10 20 10
  array  allocated 6 31 12 10
  array  unit_code 6 44 6 10
  array  unit_cost 6 51 20 10
  array  pallet_number 6 72 9 10
  field  pallet_msg 18 2 20
end
