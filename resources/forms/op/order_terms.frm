# Forms of the payment details of an order or invoice: the method, terms
# class and sales type with the instalments, and the question before the
# customer's defaults are taken for a customer without a payment method.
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

form confirm_default
  text   22 4 "The customer has no payment method: take the customer's details?"
end
