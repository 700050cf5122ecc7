# The purchase-invoice lines matched against a purchase order, a page at a
# time: each row's invoice line above, its invoice below.
form invoice
  field  prompt 2 2 14
  field  order_number 2 17 10
  text   2 50 "Page"
  field  page_no 2 55 2
  text   2 58 "of"
  field  page_of 2 61 2
  text   3 2 "Last goods received"
  field  last_gr_date 3 23 8
  text   4 1 "Line Supplier Invoice        Product              Quantity   Unit   Value"
  array  line_no 5 1 4 8
  array  supplier 5 6 8 8
  array  invoice_no 5 15 14 8
  array  product 5 30 20 8
  array  qty_invoiced 5 51 10 8
  array  unit 5 62 6 8
  array  line_value 5 69 12 8
  text   13 6 "Description          Our reference        S  Next id    Date"
  array  description 14 6 20 8
  array  our_ref 14 27 20 8
  array  status 14 48 1 8
  array  next_id 14 51 10 8
  array  invoice_date 14 62 8 8
  text   22 2 "Totals"
  field  total_fvalue 22 20 20
  field  total_value 22 45 20
end
