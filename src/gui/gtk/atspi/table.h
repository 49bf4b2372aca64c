// table: the Table interface of a table object. Its columns are its column headers; its
// rows are those built (a row out of view has no object, so none of its cells either),
// each known by its place among all the rows. Cells are numbered row by row, each spans
// one row and one column, and nothing in a table is selected.
#pragma once

#include <gio/gio.h>

namespace gui::gtk::atspi {

struct Asked;

GVariant* table_property(Asked const& p);
GVariant* table_answer(Asked const& a);

}
