# Windows of the price search, open over any program that prices lines.

# The quantity-break table of the discount found for a line. Each row has a
# plain and a marked set of fields in the same columns; the marked set
# carries the pointers.
form discounts
  text   10 42 "Quantity breaks"
  field  disc_type_mess 11 42 37
  text   12 42 "Unit"
  field  disc_unit 12 48 6
  field  break_mess 13 44 16
  field  perc_mess 13 62 14
  array  qty_pointer 14 42 1 9
  array  hi_qty_pointer 14 42 1 9
  array  message 14 44 32 9
  array  hi_message 14 44 32 9
  array  qty_break 14 44 16 9
  array  qty_break_hi 14 44 16 9
  array  discount 14 62 14 9
  array  discount_hi 14 62 14 9
  array  qty_pointer2 14 78 1 9
  array  hi_qty_pointer2 14 78 1 9
end

# The choice of the quantity that decides the discount break.
form select_quantity
  text   8 20 "Quantity for the discount"
  text  10 20 "Current quantity"
  field  current 10 40 20
  text  11 20 "Original quantity"
  field  original 11 40 20
  text  13 20 "F7 original quantity, F9 current quantity"
end
