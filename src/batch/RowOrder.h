#pragma once
// Where the selected rows of the task list go when they are moved. Each function answers the
// new order as the old index of the row that stands at each place, or nothing when no row
// changes place. selected: the indices of the selected rows, ascending, each below count.

#include <vector>

// One place up (step -1) or down (+1), the rows as one group with their gaps kept; nothing
// moves when a selected row would leave the list.
std::vector<int> OrderAfterStep(int count, const std::vector<int>& selected, int step);

// Dropped before the row at index before (count: after the last row): the selected rows
// come out of the list and go back in together, in their order, where that row stood. A
// drop among the selected rows themselves leaves their unselected neighbours in place.
std::vector<int> OrderAfterDrop(int count, const std::vector<int>& selected, int before);
