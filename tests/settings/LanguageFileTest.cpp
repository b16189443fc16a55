/*
 * Tests the two language reads. ReadLanguageCode takes the text after '=' on the line after the
 * header, or the whole line when it has no '='. LanguageFileName turns "EN" into Lan_EN.txt, and
 * every other code tested here, including a missing file, into Lan_VN.txt. ReadLanguageFile fills
 * a TextTable from numbered lines and its font. The last test checks the shipped files against
 * every text index the program uses.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/Utf16.h"
#include "settings/LanguageFile.h"
#include "settings/TextNames.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

TEST(LanguageFile, SelectionFileChoosesTheLanguage) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string file;
    };
    // "Language=" yields the whole line as its code, which is not EN, so the file is VN; "en"
    // falls to VN too, because the comparison is case-sensitive.
    const Case cases[] = {
        {"HeaderAndCode", {"[ChangeLanguage]", "Language=EN"}, "Lan_EN.txt"},
        {"AnyKeyName", {"[ChangeLanguage]", "x=EN"}, "Lan_EN.txt"},
        {"CodeWithoutHeader", {"EN"}, "Lan_EN.txt"},
        {"EmptyCodeIsTheWholeLine", {"[ChangeLanguage]", "Language="}, "Lan_VN.txt"},
        {"LineWithoutEquals", {"[ChangeLanguage]", "EN"}, "Lan_EN.txt"},
        {"NoSecondLine", {"[ChangeLanguage]"}, "Lan_VN.txt"},
        {"CaseMatters", {"[ChangeLanguage]", "Language=en"}, "Lan_VN.txt"},
        {"Vietnamese", {"[ChangeLanguage]", "Language=VN"}, "Lan_VN.txt"},
    };
    for (const Case& c : cases) {
        // A new folder per case keeps one case's LanSetting.ini from reaching the next.
        TempFolder folder;
        test::writeLines(folder / "LanSetting.ini", c.lines);
        EXPECT_EQ(LanguageFileName(ReadLanguageCode(folder / "LanSetting.ini")), c.file) << c.name;
    }
    TempFolder empty;
    // With no LanSetting.ini the choice falls back to Lan_VN.txt.
    EXPECT_EQ(LanguageFileName(ReadLanguageCode(empty / "LanSetting.ini")), "Lan_VN.txt");
}

// Numbers are decimal with leading zeros allowed, so 007 sets text 7, and a value keeps any
// further '='. A later duplicate overwrites an earlier one, so 1 ends as "one". -3 and 600 are
// skipped without failing the read, and index 600 reads back empty.
TEST(LanguageFile, ReadsToTheEndAndSetsTheFont) {
    TempFolder folder;
    test::writeLines(folder / "l.txt", {"[Setting]", "007=Seven", "1=a=b", "1=one", "-3=negative",
                                        "600=big", "500=x"});
    TextTable texts;
    EXPECT_TRUE(ReadLanguageFile(folder / "l.txt", texts, 2.0F));
    EXPECT_EQ(texts[texts::Reset], u"Seven");
    EXPECT_EQ(texts[texts::ShowVarlo], u"one");
    EXPECT_EQ(texts[texts::LanguageName], u"x");
    EXPECT_EQ(texts[600], u"");
    // At scale 2.0 this file gives height 32; the zh.txt file below, read at 1.0, gives 14.
    EXPECT_EQ(texts.font.controlFontHeight, 32);
    EXPECT_EQ(texts.font.controlFontFace, u"Corvane Light");

    test::writeLines(folder / "zh.txt", {"[Setting]", "0=中文"});
    TextTable chinese;
    EXPECT_TRUE(ReadLanguageFile(folder / "zh.txt", chinese, 1.0F));
    EXPECT_EQ(chinese.font.controlFontHeight, 14);
}

// Each bad line (empty value, empty key, no '=', blank) ends the read with false. Text 21 is kept,
// 23 is never read, and the font stays at its defaults of height 12. A wrong header stores nothing
// at all.
TEST(LanguageFile, AMalformedLineEndsTheReadingAndKeepsTheFont) {
    for (const char* bad : {"21=", "=text", "no equals", ""}) {
        TempFolder folder;
        test::writeLines(folder / "l.txt", {"[Setting]", "21=first", "22=second", bad, "23=later"});
        TextTable texts;
        EXPECT_FALSE(ReadLanguageFile(folder / "l.txt", texts, 1.0F)) << bad;
        EXPECT_EQ(texts[texts::RightClick], u"first") << bad;
        EXPECT_EQ(texts[texts::Forward], u"") << bad;
        EXPECT_EQ(texts.font.controlFontFace, u"Barlow") << bad;
        EXPECT_EQ(texts.font.controlFontHeight, 12) << bad;
    }
    TempFolder folder;
    test::writeLines(folder / "l.txt", {"[Settings]", "1=x"});
    TextTable texts;
    EXPECT_FALSE(ReadLanguageFile(folder / "l.txt", texts, 1.0F));
    EXPECT_EQ(texts[texts::ShowVarlo], u"");
}

// Every text the program shows must exist in both shipped languages.
TEST(LanguageFile, ShippedFilesAreCompleteAndAlike) {
    // Builds the set of every text index the program shows, from single numbers and inclusive
    // ranges.
    const std::set<int> used = [] {
        std::set<int> numbers = {
            0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,
            17,  18,  19,  36,  85,  86,  87,  88,  89,  90,  91,  92,  93,  100, 101, 102, 103,
            105, 106, 108, 109, 110, 111, 120, 121, 122, 123, 140, 141, 142, 143, 144, 145, 146,
            147, 180, 190, 197, 198, 199, 200, 201, 202, 203, 204, 220, 221, 232, 233, 234, 235,
            236, 237, 238, 239, 241, 242, 243, 265, 266, 267, 268, 270, 271, 272, 273, 274};
        auto range = [&numbers](int from, int to) {
            for (int n = from; n <= to; ++n) {
                numbers.insert(n);
            }
        };
        range(20, 34);
        range(40, 42);
        range(45, 54);
        range(60, 68);
        range(75, 80);
        range(130, 135);
        range(150, 156);
        range(170, 176);
        range(191, 196);
        range(205, 210);
        range(222, 225);
        range(245, 256);
        range(260, 264);
        range(480, 482);
        // the delay limit, a stored delay beside what the mouse waits; a macro that profiles play
        numbers.insert({226, 227, 258, 259});
        return numbers;
    }();
    TextTable english;
    TextTable vietnamese;
    ASSERT_TRUE(ReadLanguageFile(test::sourceResources() / "lang" / "Lan_EN.txt", english, 1.0F));
    ASSERT_TRUE(
        ReadLanguageFile(test::sourceResources() / "lang" / "Lan_VN.txt", vietnamese, 1.0F));
    // Each used index must be non-empty in both languages.
    for (int n : used) {
        EXPECT_FALSE(english[n].empty()) << "English text " << n;
        EXPECT_FALSE(vietnamese[n].empty()) << "Vietnamese text " << n;
    }
    // Both files must also leave the same indices empty, so a text added to one language has to be
    // added to the other.
    for (int n = 0; n < TEXT_COUNT; ++n) {
        EXPECT_EQ(english[n].empty(), vietnamese[n].empty()) << "text " << n;
    }
    // The shipped selection file chooses English.
    EXPECT_EQ(ReadLanguageCode(test::sourceResources() / "lang" / "LanSetting.ini"), u"EN");
}
