/*
 * Answers a reader's questions about a table by searching the window's flat list of objects, where
 * each object names its parent by index. Both entry points first collect the headers and built
 * rows with table_parts; table_answer then offers the method to part_answer, to index_answer and
 * last to its own fixed replies, with null meaning not answered yet. Nothing is kept between
 * calls, so the indices hold only for the object list they were found in.
 */
#include "gui/gtk/atspi/table.h"

#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/asked.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace gui::gtk::atspi {

namespace {

// A table's parts among the window's objects: its column headers in order, and its built
// rows by their place among all the rows.
struct TableParts {
    std::vector<int> headers;
    // Gaps are normal: with only rows 40 to 59 built, place 0 finds nothing.
    std::map<std::size_t, int> rows;
};

AccessibleObject const& object_at(std::vector<AccessibleObject> const& objects, int i) {
    return objects[static_cast<std::size_t>(i)];
}

// Climbs the parent links until a negative parent, the top. An object does not count as inside
// itself.
bool inside_object(std::vector<AccessibleObject> const& objects, int o, int ancestor) {
    for (int at = object_at(objects, o).parent; at >= 0; at = object_at(objects, at).parent)
        if (at == ancestor)
            return true;
    return false;
}

TableParts table_parts(std::vector<AccessibleObject> const& objects, int table) {
    TableParts parts;
    // Starting past the table relies on its descendants being listed after it.
    for (int i = table + 1; i < static_cast<int>(objects.size()); ++i) {
        auto const& o = object_at(objects, i);
        if (!inside_object(objects, i, table))
            continue;
        if (o.info.role == Role::ColumnHeader)
            parts.headers.push_back(i);
        else if (o.info.role == Role::Row && o.info.row)
            parts.rows[*o.info.row] = i;
    }
    return parts;
}

// The cell in the given column of a built row; -1 when there is none.
int cell_of(std::vector<AccessibleObject> const& objects, int row, int column) {
    // n counts only this row's cells, since n++ runs only when the parent and role tests pass: for
    // column 1 the first cell compares 0, and the second, comparing 1, is returned.
    int n = 0;
    for (int i = row + 1; i < static_cast<int>(objects.size()); ++i)
        if (object_at(objects, i).parent == row && object_at(objects, i).info.role == Role::Cell && n++ == column)
            return i;
    return -1;
}

// The header of column `column`; -1 when there is none.
int header_of(TableParts const& parts, int column) {
    return column >= 0 && column < static_cast<int>(parts.headers.size()) ? parts.headers[static_cast<std::size_t>(column)]
                                                                          : -1;
}

int one_arg(Asked const& a) {
    int n = 0;
    g_variant_get(a.args, "(i)", &n);
    return n;
}

std::pair<int, int> row_and_column(Asked const& a) {
    int row = 0, column = 0;
    g_variant_get(a.args, "(ii)", &row, &column);
    return {row, column};
}

// The answers that find a cell or a column header among the table's objects.
GVariant* part_answer(Asked const& a, TableParts const& parts) {
    auto const& objects = a.t.objects;
    auto reference_to = [&](int i) {
        return reply_of(i < 0 ? a.no_reference() : a.reference(a.bridge.node_name(a.t.window, object_at(objects, i).key)));
    };
    if (a.name == "GetAccessibleAt") {
        auto [row, column] = row_and_column(a);
        // A negative row must be caught before the cast to size_t, which would turn it into a huge
        // place.
        auto found = row >= 0 ? parts.rows.find(static_cast<std::size_t>(row)) : parts.rows.end();
        return reference_to(found == parts.rows.end() || column < 0 ? -1 : cell_of(objects, found->second, column));
    }
    if (a.name == "GetColumnHeader")
        return reference_to(header_of(parts, one_arg(a)));
    if (a.name == "GetColumnDescription") {
        int header = header_of(parts, one_arg(a));
        return g_variant_new("(s)", header < 0 ? "" : object_at(objects, header).info.label.c_str());
    }
    return nullptr;
}

// The answers that number cells row by row over `columns`.
GVariant* index_answer(Asked const& a, int columns) {
    if (a.name == "GetIndexAt") {
        auto [row, column] = row_and_column(a);
        // With 4 columns, row 2 column 1 is index 9; the two methods below undo it, as 9 / 4 is 2
        // and 9 % 4 is 1.
        return g_variant_new("(i)", row * columns + column);
    }
    if (a.name == "GetRowAtIndex")
        return g_variant_new("(i)", one_arg(a) / columns);
    if (a.name == "GetColumnAtIndex")
        return g_variant_new("(i)", one_arg(a) % columns);
    return nullptr;
}

}

GVariant* table_property(Asked const& p) {
    auto const parts = table_parts(p.t.objects, p.t.index);
    // The recorded total wins over the number built, so a table of 1000 rows with 20 built still
    // says 1000.
    if (p.name == "NRows")
        return g_variant_new_int32(static_cast<int>(p.o->info.rows.value_or(parts.rows.size())));
    if (p.name == "NColumns")
        return g_variant_new_int32(static_cast<int>(parts.headers.size()));
    if (p.name == "Caption" || p.name == "Summary")
        return p.no_reference();
    if (p.name == "NSelectedRows" || p.name == "NSelectedColumns")
        return g_variant_new_int32(0);
    return nullptr;
}

GVariant* table_answer(Asked const& a) {
    if (a.o->info.role != Role::Table)
        return nullptr;
    auto const parts = table_parts(a.t.objects, a.t.index);
    if (auto* answer = part_answer(a, parts))
        return answer;
    // At least 1 column is passed, as index_answer divides by it and a table may have no headers.
    if (auto* answer = index_answer(a, std::max(1, static_cast<int>(parts.headers.size()))))
        return answer;
    auto const& m = a.name;
    if (m == "GetRowDescription")
        return g_variant_new("(s)", "");
    if (m == "GetRowExtentAt" || m == "GetColumnExtentAt")
        return g_variant_new("(i)", 1);
    if (m == "GetRowHeader")
        return reply_of(a.no_reference());
    // The @ai type is spelled out because an empty array has none to infer.
    if (m == "GetSelectedRows" || m == "GetSelectedColumns")
        return g_variant_new_parsed("(@ai [],)");
    if (m == "IsRowSelected" || m == "IsColumnSelected" || m == "IsSelected")
        return g_variant_new("(b)", FALSE);
    return nullptr;
}

}
