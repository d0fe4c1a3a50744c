/*
 * Checks the note shown when added files were already in the list: empty for none, one file named
 * outright, several counted with the first name given.
 */
#include "batch/DuplicateSources.h"

#include <gtest/gtest.h>

TEST(DuplicateSources, TheNoteNamesTheFirstAndCountsTheRest) {
    const struct {
        std::vector<std::string> names;
        const char* note;
    } cases[] = {
        {{}, ""},
        {{"a.mp4"}, "a.mp4 was already in the list; it now has a second row."},
        {{"a.mp4", "b.avi", "a.mp4"},
         "3 files were already in the list; each now has another row (first: a.mp4)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DuplicateSources::Note(c.names), c.note);
    }
}
