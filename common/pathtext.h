#pragma once
// Small rules on names and paths, written once for every part of the
// program, in narrow and wide text alike: lower-casing of ASCII letters only
// (names such as "OBJDAT.DAT" compare the same in every locale, and the
// bytes of UTF-8 are never touched), a path's trailing separators trimmed,
// and whether a path stands on its own.

#include <string>
#include <string_view>

namespace cvt {

template <typename C>
constexpr C asciiLower(C c)
{
    return (c >= C('A') && c <= C('Z')) ? static_cast<C>(c - C('A') + C('a')) : c;
}

template <typename C>
std::basic_string<C> asciiLowered(std::basic_string<C> s)
{
    for (C& c : s)
        c = asciiLower(c);
    return s;
}

template <typename C>
bool sameIgnoringAsciiCase(std::basic_string_view<C> a, std::basic_string_view<C> b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// The two ways of writing a path the program meets: its own system's, and
// the other's inside files (a Windows game's paths read on Linux).
enum class PathStyle { Posix, Windows };

template <typename C>
constexpr bool isPathSeparator(C c, PathStyle style)
{
    return c == C('/') || (style == PathStyle::Windows && c == C('\\'));
}

namespace pathtext {

template <typename C>
bool isAbsolute(std::basic_string_view<C> p, PathStyle style)
{
    if (style == PathStyle::Posix)
        return !p.empty() && p[0] == C('/');
    const bool drive = p.size() >= 3 && asciiLower(p[0]) >= C('a') && asciiLower(p[0]) <= C('z')
                       && p[1] == C(':') && isPathSeparator(p[2], style);
    return drive || (p.size() >= 2 && isPathSeparator(p[0], style) && isPathSeparator(p[1], style));
}

template <typename C>
std::basic_string<C> withoutTrailingSeparators(std::basic_string_view<C> p, PathStyle style)
{
    const size_t keep = style == PathStyle::Windows && p.size() >= 3 && p[1] == C(':') ? 3 : 1;
    while (p.size() > keep && isPathSeparator(p.back(), style))
        p.remove_suffix(1);
    return std::basic_string<C>(p);
}

}  // namespace pathtext

// "/..." on POSIX; "C:\..." (or "C:/...") and "\\server\..." (or "//...") on
// Windows: a path that does not depend on the current folder or drive.
inline bool isAbsolutePath(std::string_view p, PathStyle style)
{
    return pathtext::isAbsolute(p, style);
}
inline bool isAbsolutePath(std::wstring_view p, PathStyle style)
{
    return pathtext::isAbsolute(p, style);
}

// `path` without the separators that end it, but a root's own: "/" on
// POSIX, "C:\" on Windows.
inline std::string withoutTrailingSeparators(std::string_view path, PathStyle style)
{
    return pathtext::withoutTrailingSeparators(path, style);
}
inline std::wstring withoutTrailingSeparators(std::wstring_view path, PathStyle style)
{
    return pathtext::withoutTrailingSeparators(path, style);
}

}  // namespace cvt
