// SPDX-License-Identifier: MIT
#pragma once

#include <QHeaderView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// Whether the visible columns of list hold their shares of the viewport's width, in
// proportion to weights (one per visible column), within a pixel each.
inline ::testing::AssertionResult holdsColumnShares(QTreeView* list,
                                                    const std::vector<int>& weights)
{
    std::vector<int> widths;
    for (int c = 0; c < list->header()->count(); ++c) {
        if (!list->isColumnHidden(c))
            widths.push_back(list->columnWidth(c));
    }
    if (widths.size() != weights.size())
        return ::testing::AssertionFailure() << widths.size() << " visible columns";
    int total = 0;
    for (int weight : weights)
        total += weight;
    const int viewport = list->viewport()->width();
    std::string shown;
    bool fits = viewport > 100;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int expected = viewport * weights[i] / total;
        fits = fits && std::abs(widths[i] - expected) <= 1;
        shown += " " + std::to_string(widths[i]) + " (" + std::to_string(expected) + ")";
    }
    if (!fits)
        return ::testing::AssertionFailure()
               << "in a list " << viewport << " pixels wide, columns" << shown;
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
