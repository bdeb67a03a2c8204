#pragma once
// The command line's words for the category table, and arguments quoted
// back in messages.

#include <cstddef>
#include <optional>
#include <string>

namespace cvt::cli {

// The command line's name of a category: its label in lower case with
// hyphens for spaces ("air-defenses").
std::string categoryName(size_t index);

// The category a name or settings key stands for, in any case.
std::optional<size_t> findCategory(const std::string& name);

// An argument quoted back in a message: a very long one is cut short, so
// the message stays one readable line.
std::string shortened(const std::string& argument);

std::string lowerAscii(std::string s);

}  // namespace cvt::cli
