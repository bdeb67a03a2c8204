// The one UTF-8/UTF-16 conversion: what every Windows call and every UTF-16
// settings file goes through. Malformed input on either side becomes U+FFFD
// and never swallows the characters after it.

#include "common/utf16.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(Utf16, ConvertsEveryLengthOfCharacterBothWays)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"C:\\Game\\objdat.dat", u"C:\\Game\\objdat.dat"},
        {"\xC3\xBC", u"\u00FC"},                       // two bytes
        {"\xE2\x80\x93", u"\u2013"},                   // three bytes
        {"\xEF\xBB\xBF", u"\uFEFF"},                   // the byte-order mark
        {"\xF0\x9F\x8E\xAE", u"\U0001F3AE"},           // four bytes, a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},           // the last code point
        {"a\0b"s, u"a\0b"s},                          // NUL is a character like any other
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cvt::toUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(cvt::toUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters)
{
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } fromUtf8[] = {
        {"stray_continuation", "a\x80z", u"a\uFFFDz"},
        {"cut_short_at_the_end", "a\xE2\x80", u"a\uFFFD\uFFFD"},
        {"cut_short_by_ascii", "\xE2\x80z", u"\uFFFD\uFFFDz"},
        {"overlong_slash", "\xC0\xAF/", u"\uFFFD\uFFFD/"},
        {"encoded_surrogate", "\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},
        {"beyond_the_last_code_point", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid_lead", "\xFF\xFE", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : fromUtf8)
        EXPECT_EQ(cvt::toUtf16(c.utf8), c.utf16) << c.name;

    const struct {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } fromUtf16[] = {
        {"lone_high_surrogate_at_the_end", u"a\xD83C", "a\xEF\xBF\xBD"},
        {"lone_high_surrogate_before_ascii", u"\xD83Cz", "\xEF\xBF\xBDz"},
        {"lone_low_surrogate", u"\xDF2Ez", "\xEF\xBF\xBDz"},
        {"pair_in_the_wrong_order", u"\xDFAE\xD83C", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : fromUtf16)
        EXPECT_EQ(cvt::toUtf8(c.utf16), c.utf8) << c.name;
}

#ifdef _WIN32
TEST(Utf16, WindowsPairIsTheSameConversion)
{
    EXPECT_EQ(cvt::widen("\xC3\xBC\xF0\x9F\x8E\xAE"), L"\u00FC\U0001F3AE");
    EXPECT_EQ(cvt::narrow(L"\u00FC\U0001F3AE"), "\xC3\xBC\xF0\x9F\x8E\xAE");
    EXPECT_EQ(cvt::narrow(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}
#endif

}  // namespace
