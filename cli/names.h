#pragma once
// The command line's words for the category table, the nearest word to a
// mistyped one, and arguments and paths as messages show them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cvt::cli {

// The command line's name of a category: its label in lower case with
// hyphens for spaces ("air-defenses").
std::string categoryName(size_t index);

// The category a name, an accepted other spelling ("vehicles") or a
// settings key stands for, in any case.
std::optional<size_t> findCategory(const std::string& name);

// The candidate a mistyped word most likely meant: the one fewest edits
// away (a letter added, dropped, changed, or two swapped; case ignored),
// when that is at most one edit per three letters of it and two at most,
// and no other candidate is as near. Nothing otherwise.
std::optional<std::string> nearestName(const std::string& word,
                                       const std::vector<std::string>& candidates);
// The same among the categories' names, other spellings and keys.
std::optional<std::string> nearestCategoryName(const std::string& word);

// Text safe to print on a terminal: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 become \xHH, so a file name cannot move the
// cursor or change colours. For reading only; the JSON keeps the exact
// bytes.
std::string printable(std::string_view text);

// Whether every byte of `text` belongs to a UTF-8 sequence.
bool isUtf8(std::string_view text);

// An argument quoted back in a message: printable, and a very long one cut
// short so the message stays one readable line.
std::string shown(const std::string& argument);

std::string lowerAscii(std::string s);

}  // namespace cvt::cli
