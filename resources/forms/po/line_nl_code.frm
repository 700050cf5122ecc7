# The windows of a purchase line's nominal coding: the VAT postings of a
# coding row, and the non-recoverable VAT shared over the rows.
form vat_glcodes
  text   4 3 "Goods"
  field  goods_account 4 20 16
  field  goods_acc_value 4 40 20
  text   5 3 "VAT"
  field  vat_account 5 20 16
  field  vat_acc_value 5 40 20
  text   6 3 "Debit"
  field  debit_account 6 20 16
  field  debit_acc_value 6 40 20
  text   7 3 "Credit"
  field  credit_account 7 20 16
  field  credit_acc_value 7 40 20
end
form apport_nonrecvat
  text   4 3 "Non-recoverable VAT"
  array  nonrecvat 5 3 20 10
end
