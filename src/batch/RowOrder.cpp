/*
 * Computes new row orders for moving a selection one step or dropping it at a position. Both
 * functions return empty for an invalid selection and also when the result is the unchanged order,
 * so a caller can treat empty as nothing to move.
 */
#include "batch/RowOrder.h"

#include <algorithm>
#include <numeric>

namespace {

// A selection is usable only when it is non-empty, strictly ascending (sorted with no equal
// neighbours) and lies within 0..count-1.
bool Valid(int count, const std::vector<int>& selected) {
    if (selected.empty() || !std::is_sorted(selected.begin(), selected.end()) ||
        std::adjacent_find(selected.begin(), selected.end()) != selected.end()) {
        return false;
    }
    return selected.front() >= 0 && selected.back() < count;
}

std::vector<int> UnlessUnchanged(std::vector<int> order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<int>(i)) {
            return order;
        }
    }
    return {};
}

} // namespace

std::vector<int> OrderAfterStep(int count, const std::vector<int>& selected, int step) {
    if (!Valid(count, selected) || (step != -1 && step != 1)) {
        return {};
    }
    if ((step < 0 && selected.front() == 0) || (step > 0 && selected.back() == count - 1)) {
        return {};
    }
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Each selected row trades places with the row beside it on the side it goes to; taken
    // from that side first, the row it trades with is never one of the group.
    const auto swapWithNeighbour = [&order, step](int row) {
        std::swap(order[static_cast<std::size_t>(row)],
                  order[static_cast<std::size_t>(row + step)]);
    };
    // Example with count 5, selected {1,2} and step +1. Swapping row 2 first gives 0,1,3,2,4, and
    // swapping row 1 then gives 0,3,1,2,4, so row 3 rises above the group.
    if (step < 0) {
        std::for_each(selected.begin(), selected.end(), swapWithNeighbour);
    } else {
        std::for_each(selected.rbegin(), selected.rend(), swapWithNeighbour);
    }
    return UnlessUnchanged(std::move(order));
}

std::vector<int> OrderAfterDrop(int count, const std::vector<int>& selected, int before) {
    if (!Valid(count, selected) || before < 0 || before > count) {
        return {};
    }
    std::vector<int> others;
    others.reserve(static_cast<std::size_t>(count) - selected.size());
    std::size_t next = 0;
    int othersAbove = 0;
    for (int row = 0; row < count; ++row) {
        if (next < selected.size() && selected[next] == row) {
            ++next;
            continue;
        }
        others.push_back(row);
        // othersAbove counts the unselected rows before the drop point. For count 5, selected
        // {1,3} and before 3, the others are 0,2,4 with two above, so the order is 0,2,1,3,4.
        othersAbove += row < before ? 1 : 0;
    }
    std::vector<int> order(others.begin(), others.begin() + othersAbove);
    order.insert(order.end(), selected.begin(), selected.end());
    order.insert(order.end(), others.begin() + othersAbove, others.end());
    return UnlessUnchanged(std::move(order));
}
