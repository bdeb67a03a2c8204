// What the window tables give a screen reader: every control a user can
// reach has a name, and the names and descriptions are the words the
// windows show.

#include "ui/description/accessible.h"

#include <gtest/gtest.h>

#include <string>

namespace layout = cvt::layout;

TEST(Accessible, EveryControlAUserCanReachHasAName)
{
    for (const layout::Window* window : layout::AllWindows) {
        SCOPED_TRACE(window->name);
        for (const layout::Control& c : window->controls) {
            SCOPED_TRACE(c.name);
            const bool reachable = c.tab >= 0 || c.kind == layout::Kind::MenuItem ||
                                   c.kind == layout::Kind::PushButton;
            if (reachable) {
                EXPECT_FALSE(layout::accessibleName(*window, c).empty());
            }
        }
    }
}

TEST(Accessible, NamesAndDescriptionsAreTheWindowsOwnWords)
{
    struct Case {
        const layout::Window& window;
        const char* control;
        std::string name;
        std::string description;
    };
    const Case cases[] = {
        // A range field: its category's painted label, its row's hint, its own hint.
        {layout::Form2, "LMDSpinEdit5", "Aircraft",
         "Changes the range at which the maximum detail for all Aircraft displays. "
         "Click to change by 100ft."},
        {layout::Form2, "LMDSpinEdit4", "Fire",
         "Changes the range at which the maximum detail for all Fire effects displays. "
         "Click to change by 100ft."},
        // The label itself takes no focus and keeps to its text.
        {layout::Form2, "LMDLabel1", "Aircraft", ""},
        // The frame is described by its own hint alone.
        {layout::Form2, "LMDDrawEdge5", "",
         "Changes the range at which the maximum detail for all Aircraft displays."},
        {layout::Form2, "goptions", "Options",
         "These are the overly large bullet strikes\nseen on aircraft and objects."},
        // The instructions' text is named by the group around it.
        {layout::Form2, "Memo1", "Instructions", ""},
        {layout::Form2, "Save1", "Save", "Save Changes"},
        {layout::Form2, "SL1", "Directory in use", ""},
        {layout::Form1, "Button5", "Continue", ""},
        // The welcome text has no caption; its first row is its heading.
        {layout::Form1, "Memo1", "Welcome to the Corvane 3D Graphics Tweak Program!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window.name) + " " + c.control);
        const layout::Control& control = layout::control(c.window, c.control);
        EXPECT_EQ(layout::accessibleName(c.window, control), c.name);
        EXPECT_EQ(layout::accessibleDescription(c.window, control), c.description);
    }
}
