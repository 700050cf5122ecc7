# The BOM a works order is made to: a master BOM, an alternative of the
# finished product, or neither (its superseding alternative or its own).
form main
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text 14 1 "                                                                                "
  text  6 4 "Finished product"
  field finished_wh 6 24 2
  field finished_product 6 27 20
  text  7 4 "Superseded by"
  field super_variant 7 24 2
  field super_name 7 27 20
  text  9 4 "Master BOM"
  field master_warehouse 9 24 2
  field master_product 9 27 20
  text 11 4 "Alternative BOM"
  field alt_name 11 27 20
  text 12 4 "Variant"
  field alt_variant 12 24 2
end
