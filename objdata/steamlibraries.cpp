// The Steam library parser: which folders a libraryfolders.vdf names.

#include "objdata/gameplaces.h"

#include <algorithm>

namespace cvt {

std::vector<std::string> steamLibraryPaths(const std::string& text, PathStyle style)
{
    // The file is Valve's key-value text: quoted strings, braces and
    // comments. Tokens are read; a string followed by a string is a pair.
    struct Token {
        bool isString;
        std::string text;
    };
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            std::string s;
            size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size())
                    ++j;
                s += text[j];
            }
            if (j >= text.size())
                break;  // unterminated: the rest is not ours to guess
            tokens.push_back({true, std::move(s)});
            i = j + 1;
        } else if (c == '{' || c == '}') {
            tokens.push_back({false, std::string(1, c)});
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
        } else {
            ++i;
        }
    }

    std::vector<std::string> paths;
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isString) {
            depth += tokens[i].text == "{" ? 1 : -1;
            continue;
        }
        if (i + 1 >= tokens.size() || !tokens[i + 1].isString)
            continue;
        const std::string& key = tokens[i].text;
        const std::string& value = tokens[i + 1].text;
        const bool numbered = depth == 1 && !key.empty() &&
                              std::all_of(key.begin(), key.end(),
                                          [](char k) { return k >= '0' && k <= '9'; });
        const std::string lower = asciiLowered(key);
        if ((lower == "path" || numbered) && isAbsolutePath(value, style))
            paths.push_back(value);
        ++i;  // the value is not a key
    }
    return paths;
}

}  // namespace cvt
