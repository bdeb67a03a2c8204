#pragma once
// What a screen reader announces for each control, from the window tables:
// both front-ends give their controls these names and descriptions, so a
// reader hears the same words on either, and the words a sighted user sees.

#include "ui/description/layout.h"

#include <string>

namespace cvt::layout {

// The text of the control that labels it (a range field is named by its
// category's painted label), else its own text; a memo with neither is
// named by its first row, which is its heading.
inline std::string accessibleName(const Window& window, const Control& c)
{
    if (c.labelledBy)
        if (const Control* label = find(window, c.labelledBy); label && label->text)
            return label->text;
    if (c.text)
        return c.text;
    if (c.kind == Kind::Memo && !c.lines.empty())
        return c.lines.front();
    return {};
}

// Its hint. A control of a category row that takes the focus gets the hint
// of the frame around the row first: only a mouse over the frame shows it,
// and the keyboard never goes there.
inline std::string accessibleDescription(const Window& window, const Control& c)
{
    std::string description;
    if (c.category >= 0 && c.tab >= 0)
        for (const Control& other : window.controls)
            if (other.kind == Kind::EdgeFrame && other.category == c.category && other.hint)
                description = other.hint;
    if (c.hint) {
        if (!description.empty())
            description += ' ';
        description += c.hint;
    }
    return description;
}

}  // namespace cvt::layout
