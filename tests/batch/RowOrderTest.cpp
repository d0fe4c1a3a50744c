// Where selected rows go when moved one place or dragged: the new order as the old index of
// each row, or nothing when no row changes place.

#include "batch/RowOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Order = std::vector<int>;

// Checks the two pure order functions on tables of cases: OrderAfterStep moves the selected rows
// one place up or down, and OrderAfterDrop puts them before a given place. Each result lists, for
// every new position, the old index of the row now there. An empty vector stands both for "nothing
// moves" and for input the functions refuse: rows outside the list, indices not ascending or
// repeated, and a step of two.
TEST(RowOrder, OnePlaceUpOrDownMovesTheSelectionAsOneGroup) {
    const struct {
        const char* name;
        int count;
        Order selected;
        int step;
        Order expected;
    } cases[] = {
        {"one row up", 3, {2}, -1, {0, 2, 1}},
        {"one row down", 3, {0}, +1, {1, 0, 2}},
        {"the first row up", 3, {0}, -1, {}},
        {"the last row down", 3, {2}, +1, {}},
        {"a run up", 5, {2, 3}, -1, {0, 2, 3, 1, 4}},
        {"a run down", 5, {1, 2}, +1, {0, 3, 1, 2, 4}},
        {"rows apart keep their gap", 6, {1, 3}, -1, {1, 0, 3, 2, 4, 5}},
        {"rows apart down", 6, {1, 3}, +1, {0, 2, 1, 4, 3, 5}},
        {"a group at the top stays", 5, {0, 3}, -1, {}},
        {"a group at the foot stays", 5, {1, 4}, +1, {}},
        {"every row", 3, {0, 1, 2}, -1, {}},
        {"nothing selected", 3, {}, -1, {}},
        {"a row out of the list", 3, {1, 3}, -1, {}},
        {"a negative row", 3, {-1, 1}, +1, {}},
        {"not ascending", 4, {2, 1}, -1, {}},
        {"twice the same row", 4, {1, 1}, -1, {}},
        {"a step of two", 4, {2}, -2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With {1, 3} and step -1, each selected row trades places with the row above it, giving
        // {1, 0, 3, 2, 4, 5}. With {0, 3}, the top row cannot rise, so the whole group stays
        // rather than only row 3 moving.
        EXPECT_EQ(OrderAfterStep(c.count, c.selected, c.step), c.expected);
    }
}

TEST(RowOrder, DroppedRowsGoTogetherWhereTheyWereLetGo) {
    const struct {
        const char* name;
        int count;
        Order selected;
        int before;
        Order expected;
    } cases[] = {
        {"a row to the top", 4, {2}, 0, {2, 0, 1, 3}},
        {"a row to the end", 4, {1}, 4, {0, 2, 3, 1}},
        {"a row down past two", 5, {0}, 3, {1, 2, 0, 3, 4}},
        {"a row on its own place", 4, {1}, 1, {}},
        {"a row just below itself", 4, {1}, 2, {}},
        {"rows apart become a run", 6, {0, 2, 4}, 6, {1, 3, 5, 0, 2, 4}},
        {"rows apart to the top", 6, {1, 4}, 0, {1, 4, 0, 2, 3, 5}},
        {"rows apart let go among themselves", 6, {1, 4}, 3, {0, 2, 1, 4, 3, 5}},
        {"a run on itself", 5, {1, 2, 3}, 2, {}},
        {"a run up", 5, {3, 4}, 1, {0, 3, 4, 1, 2}},
        {"every row", 3, {0, 1, 2}, 0, {}},
        {"nothing selected", 3, {}, 0, {}},
        {"before a place past the end", 3, {0}, 4, {}},
        {"before a negative place", 3, {1}, -1, {}},
        {"a row out of the list", 3, {3}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // before runs from 0 to count, so 4 in a list of 4 means the end. Dropping {1} before 1 or
        // before 2 leaves it where it stands, hence the empty result.
        EXPECT_EQ(OrderAfterDrop(c.count, c.selected, c.before), c.expected);
    }
}

} // namespace
