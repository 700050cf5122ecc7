# The payroll categories, ten a page.
form category_select
  text 4 20 "Categories"
  array categories 6 20 21 10
end
