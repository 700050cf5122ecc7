# The transactions of a transaction group, a page at a time.
form group_enquiry
  text    1  2 "Transaction group"
  field  group 1 20 10
  text    1 32 "Items"
  field  nitems 1 38 6
  text    1 46 "Amounts in"
  field  currency 1 57 12
  text    2 46 "Page"
  field  page 2 51 5
  text    2 57 "of"
  field  total_pages 2 60 5
  text    4  1 "Code             Yr Pd Reference    Or               Debit               Credit"
  array  posting_code 5 1 16 16
  array  tran_year 5 18 2 16
  array  tran_period 5 21 2 16
  array  transaction 5 24 12 16
  array  origin 5 37 2 16
  array  debit 5 40 20 16
  array  credit 5 61 20 16
end
# The same with the reporting currency's columns.
form group_enquiry_emu
  text    1  2 "Transaction group"
  field  group 1 20 10
  text    1 32 "Items"
  field  nitems 1 38 6
  text    1 46 "Amounts in"
  field  currency 1 57 12
  text    2 46 "Page"
  field  page 2 51 5
  text    2 57 "of"
  field  total_pages 2 60 5
  text    4  1 "Code             Yr Pd Reference    Or               Debit               Credit"
  array  posting_code 5 1 16 16
  array  tran_year 5 18 2 16
  array  tran_period 5 21 2 16
  array  transaction 5 24 12 16
  array  origin 5 37 2 16
  array  debit 5 40 20 16
  array  credit 5 61 20 16
end
# The page to go to.
form get_page
  text   10 20 "Go to page"
  field  page 10 32 5
end
