# Forms of the payment details of an order or invoice: the method, terms
# class and sales type with the instalments, and the question before the
# customer's defaults are taken for a customer without a payment method.
# With the cash-management tables the window takes a payment category and
# five instalments a page with fixed amounts, balance indicator, payment
# type and status; a category of due-date kind D gives month and day.
form payment_details
  text   8 4 "Payment details"
  text   9 4 "Method"
  field  method 9 12 2
  text   9 17 "Class"
  field  class 9 24 8
  text   9 35 "Sales type"
  field  sales_type 9 47 2
  text   10 4 "Terms"
  field  description 10 12 20
  field  charge_field 10 35 30
  field  charge 10 67 1
  text   11 4 "No.  Days  Percentage"
  array  term_no 12 4 3 10
  array  terms 12 9 3 10
  array  apport 12 15 20 10
end

form pay_dets_417
  text   8 4 "Payment details"
  text   9 4 "Category"
  field  method 9 14 4
  field  categ_desc 9 20 20
  text   9 42 "Class"
  field  class 9 49 8
  text   9 59 "Sales type"
  field  sales_type 9 71 2
  text   10 4 "Terms"
  field  description 10 14 20
  text   11 4 "No.  Days  Mth Day  Percent  Amount          B  Type  St"
  array  term_no 12 4 3 5
  array  terms 12 9 3 5
  array  month 12 15 2 5
  array  day 12 19 2 5
  array  apport 12 23 6 5
  array  amount 12 32 15 5
  array  balance_ind 12 48 1 5
  array  payment_type 12 51 4 5
  array  status_ind 12 57 1 5
end

form confirm_default
  text   22 4 "The customer has no payment method: take the customer's details?"
end
