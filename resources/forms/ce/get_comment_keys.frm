# The tax comments of an order line.
form get_comment_keys
  text   8 10 "Tax comments of the line"
  text   10 10 "IPI comment"
  field  ipi_tax_comment 10 30 6
  text   11 10 "ICMS comment"
  field  icms_tax_comment 11 30 6
  text   12 10 "IPI object"
  field  ipi_object 12 30 20
  text   13 10 "ICMS object"
  field  icms_object 13 30 20
  text   14 10 "IPI tax type"
  field  ipi_tax_type 14 30 20
  text   15 10 "ICMS tax type"
  field  icms_tax_type 15 30 20
end
