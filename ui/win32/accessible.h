#pragma once
// What a screen reader reads for a window's controls on Windows. The
// standard controls say most of it themselves: a button or check box its
// text, an edit field its text as value and the text of the label just
// before it in the window order as name (which is why a range field follows
// its label). What they cannot know is added here as annotations of the
// system's accessibility layer, from the same rules the Qt front-end uses:
// each control's hint as its description, names for the text boxes no
// label precedes and for a range field's up-down buttons, and the group
// boxes announced as groupings rather than as plain text.

namespace cvt::win {

class Form;

// Annotates the form's controls. Where the accessibility layer takes no
// annotations (Wine's, for one) the controls stay as the system describes
// them.
void annotateForAccessibility(const Form& form);
// Removes the annotations; called before the controls go.
void clearAccessibilityAnnotations(const Form& form);

}  // namespace cvt::win
