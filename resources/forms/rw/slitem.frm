# Generic maintenance of the sales-ledger items (slitem.m): account and
# reference, then the item's columns.
form main
  text   3 2 "Account"
  field  account 3 18 8
  text   3 42 "Reference"
  field  reference 3 58 10
  text   5 2 "Item type"
  field  item_type 5 18 3
  text   5 42 "Open (O)"
  field  open_indicator 5 58 1
  text   6 2 "Invoice date"
  field  invoice_date 6 18 9
  text   6 42 "Due date"
  field  due_date 6 58 9
  text   8 2 "Amount"
  field  amount 8 18 20
  text   9 2 "Original"
  field  original_amount 9 18 20
  text  10 2 "Outstanding"
  field  outstanding_amount 10 18 20
  text  11 2 "Settlement disc"
  field  settlement_discount 11 18 20
end
