# The configuration program: header and line array, the copy window, the
# details windows of a line and the offers of superseding and alternative
# products.
form main
  text   4 2 "Configuration"
  field  config_code 4 17 20
  text   4 40 "Doc"
  field  desc_ind 4 44 2
  text   4 48 "Dp"
  field  dp 4 51 1
  text   4 60 "Page"
  field  page_number 4 65 4
  text   4 70 "of"
  field  total_pages 4 73 4
  text   5 2 "Description"
  field  description 5 17 40
  text   7 1 "Wh Product              Description                    Quantity"
  array  warehouse 8 1 2 10
  array  product 8 4 20 10
  array  long_desc 8 25 30 10
  array  quantity 8 56 20 10
  array  attach_comment_to 8 77 1 10
end
form copy_config
  text   8 10 "Copy from"
  field  from_code 8 25 20
  field  from_descind 8 47 2
  field  from_dp 8 51 1
  field  from_desc 9 25 40
  text  11 10 "Copy to"
  field  to_code 11 25 20
  field  to_descind 11 47 2
  field  to_dp 11 51 1
  field  to_desc 12 25 40
end
form details
  text  10 10 "Line"
  field  warehouse 10 25 2
  field  product 10 28 20
  text  11 10 "Quantity"
  field  quantity 11 25 20
  text  12 10 "Long text"
  field  long_desc 12 25 40
  text  13 10 "Short text"
  field  short_desc 13 25 20
end
form details2
  text  10 10 "Comment"
  field  warehouse 10 25 2
  field  product 10 28 20
  text  11 10 "Text"
  field  long_desc 11 25 40
end
form details3
  text  10 10 "Comment"
  field  warehouse 10 25 2
  field  product 10 28 20
  text  11 10 "Text"
  field  long_desc 11 25 40
  text  12 10 "Attach to"
  field  attach_comment_to 12 25 1 init " "
end
form super_form
  text  10 10 "Product"
  field  warehouse 10 30 2
  field  product 10 33 20
  text  11 10 "Is superseded by"
  field  alt_wh 11 30 2
  field  alt_product 11 33 20
  field  short_desc 12 30 20
  field  long_desc 13 30 40
end
form alt_form
  text  10 10 "Product"
  field  warehouse 10 30 2
  field  product 10 33 20
  text  11 10 "Alternative"
  field  alt_wh 11 30 2
  field  alt_product 11 33 20
  field  short_desc 12 30 20
  field  long_desc 13 30 40
end
