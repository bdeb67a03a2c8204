// The window tables both front-ends are built from: a misplaced control, a
// gap in a tab order or a name that points nowhere would show on both.

#include "ui/description/layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace layout = cvt::layout;

namespace {

// Touching the outer edge counts as fitting: in a room 434 wide, a control at x 400 may be 34 wide
// but not 35.
bool inside(const layout::Rect& inner, const layout::Size& outer)
{
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= outer.width &&
           inner.y + inner.height <= outer.height;
}

}  // namespace

TEST(Description, EveryControlFitsItsParentAndNamesResolve)
{
    for (const layout::Window* window : layout::AllWindows) {
        SCOPED_TRACE(window->name);
        std::set<std::string> names;
        std::set<int> tabs;
        int tabStops = 0;
        for (const layout::Control& c : window->controls) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(names.insert(c.name).second) << "name used twice";
            // Menu items need only a text and a unique name; the continue keeps them out of the
            // place, label and tab checks below.
            if (c.kind == layout::Kind::MenuItem) {
                EXPECT_NE(c.text, nullptr);
                continue;
            }
            // A control's rectangle is measured from its parent's corner, so a nested control is
            // held against the parent's size and only a top-level one against the window's client
            // area.
            layout::Size room = window->client;
            if (c.parent) {
                const layout::Control* parent = layout::find(*window, c.parent);
                // An ASSERT, because the next line reads through the pointer; a failure here ends
                // the whole test, leaving later windows unchecked.
                ASSERT_NE(parent, nullptr);
                room = {parent->rect.width, parent->rect.height};
            }
            EXPECT_TRUE(inside(c.rect, room));
            if (c.labelledBy) {
                const layout::Control* label = layout::find(*window, c.labelledBy);
                ASSERT_NE(label, nullptr);
                EXPECT_NE(label->text, nullptr);
            }
            // A negative tab means the control takes no place in the tab order, so it is not
            // counted.
            if (c.tab >= 0) {
                ++tabStops;
                EXPECT_TRUE(tabs.insert(c.tab).second) << "tab place used twice";
            }
        }
        // Places 0 .. n-1, none skipped.
        if (tabStops > 0) {
            EXPECT_EQ(*tabs.begin(), 0);
            // With n different places, none negative, a lowest of 0 and a highest of n-1 leave no
            // room for a gap. Places 0, 1 and 3 make three stops, but the highest is 3 instead of
            // 2.
            EXPECT_EQ(*tabs.rbegin(), tabStops - 1);
        }
    }
}

TEST(Description, RangeFieldsFollowTheCategoryTableAndAreNamedByTheirLabels)
{
    // The category index i also serves as the field's tab place, so reordering the categories
    // means reordering the tab stops of Form2 with them.
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        const layout::Control& field = layout::rangeField(i);
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.kind, layout::Kind::RangeField);
        EXPECT_EQ(field.category, int(i));
        EXPECT_EQ(field.tab, int(i));
        ASSERT_NE(field.labelledBy, nullptr);
        const layout::Control& label = layout::control(layout::Form2, field.labelledBy);
        EXPECT_EQ(label.kind, layout::Kind::Label3D);
        EXPECT_STREQ(label.text, cvt::Categories[i].label);
        // The label sits left of its field, in the same row.
        EXPECT_EQ(label.rect.y, field.rect.y);
        // Only the left edges are compared; a label wide enough to run into its field would still
        // pass.
        EXPECT_LT(label.rect.x, field.rect.x);
    }
    // Anchors against a table shifted by a row.
    EXPECT_STREQ(layout::control(layout::Form2, layout::rangeField(0).labelledBy).text,
                 "Aircraft");
    EXPECT_EQ(layout::rangeField(0).rect.x, 144);
    EXPECT_STREQ(layout::rangeField(4).name, "LMDSpinEdit1");
    EXPECT_EQ(layout::rangeField(4).rect.y, 24);
}

TEST(Description, WindowsAndTheirFirstTabStops)
{
    struct Row {
        const layout::Window& window;
        int width, height;
        // Null when no control of the window may have tab place 0.
        const char* firstStop;
    };
    const Row rows[] = {
        {layout::Form3, 592, 423, nullptr},
        {layout::Form1, 409, 241, "Button5"},
        {layout::Form2, 434, 281, "LMDSpinEdit5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window.name);
        EXPECT_EQ(row.window.client.width, row.width);
        EXPECT_EQ(row.window.client.height, row.height);
        const layout::Control* first = nullptr;
        for (const layout::Control& c : row.window.controls)
            if (c.tab == 0)
                first = &c;
        if (row.firstStop) {
            ASSERT_NE(first, nullptr);
            EXPECT_STREQ(first->name, row.firstStop);
        } else {
            EXPECT_EQ(first, nullptr);
        }
    }
}
