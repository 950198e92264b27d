/*
 * Checks lang::LangText, which holds language variants written as "###first##second##third" and
 * picks one by language index. It falls back to the first variant when the requested one is out of
 * range, missing, empty or "..". A MessageBoxRecorder is read to prove that well-formed texts
 * raise no box and that malformed ones raise boxes with a set caption and flags. Each pick is
 * repeated to check that the parsed form gives the same answer, and the compile-time checks keep
 * pick() off temporaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "lang/langtext.h"
#include "support/messageboxrecorder.h"

using lang::LangText;

namespace {

struct PickCase {
    const char* text;
    int lang;
    const char* expected;
};

class PickLang : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickLang, SelectsVariantWithFallbacks)
{
    MessageBoxRecorder boxes;
    const PickCase& c = GetParam();
    LangText text(c.text);
    EXPECT_EQ(text.pick(c.lang), c.expected);
    EXPECT_EQ(text.pick(c.lang), c.expected) << "second use selects from the parsed form";
    EXPECT_TRUE(boxes.boxes.empty());
}

// A variant followed by "##" loses its trailing whitespace but keeps its first character (" "),
// while the last variant keeps its spaces. A fourth variant is ignored, and a text without a
// leading "###" comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickLang,
    ::testing::Values(PickCase{"###Positive##Positiv##Kladná", 1, "Positiv"},
                      PickCase{"###Positive##Positiv##Kladná", 2, "Kladná"},
                      PickCase{"###Positive##Positiv##Kladná", 7, "Positive"},
                      PickCase{"###Positive##Positiv##Kladná", -5, "Positive"},
                      PickCase{"###Trying updates...####Zjišťuji aktualizace...", 1, "Trying updates..."},
                      PickCase{"###Trying updates...####Zjišťuji aktualizace...", 2, "Zjišťuji aktualizace..."},
                      PickCase{"###First  ##Zweite##Last  ", 0, "First"},
                      PickCase{"###First  ##Zweite##Last  ", 2, "Last  "},
                      PickCase{"###One\t\r\n##Two", 0, "One"},
                      PickCase{"### ##Two", 0, " "},  // the first character of a variant stays
                      PickCase{"###English##..##Czech", 1, "English"},
                      PickCase{"###English##..more##Czech", 1, "..more"},
                      PickCase{"###Only", 2, "Only"},
                      PickCase{"###A##B", 2, "A"},
                      PickCase{"###A##B##C##ignored", 2, "C"},
                      PickCase{"plain text", 2, "plain text"},
                      PickCase{"", 1, ""}));

// The current language is shared state, so it is reset to English before the test ends, which
// keeps later tests from picking Czech.
TEST(PickLang, MinusOneUsesCurrentLanguage)
{
    LangText text("###Yes##Ja##Ano");
    lang::setCurrentLanguage(lang::Czech);
    EXPECT_EQ(text.pick(), "Ano");
    EXPECT_EQ(lang::pickLang(text, -1), "Ano");
    lang::setCurrentLanguage(lang::English);
    EXPECT_EQ(text.pick(), "Yes");
    EXPECT_EQ(lang::pickLang(nullptr), "");
}

TEST(PickLangErrors, MalformedTextsShowTheirBoxOnEveryUse)
{
    struct Case {
        const char* text;
        const char* boxStart;
    } cases[] = {
        {"#", "Chybny pocet jazykovych mutaci (0 > 3 || 0==0) !\n "},
        {"#x##y", "Chybny pocet jazykovych mutaci (0 > 3 || 0==0) !\n "},
        {"##x##y", "Chybi ### na zacatku v jazykovem retezci !\n##x##y"},
    };
    // A fresh recorder for each case keeps each count of boxes starting at zero.
    for (const Case& c : cases) {
        MessageBoxRecorder boxes;
        LangText text(c.text);
        EXPECT_EQ(text.pick(1), c.text);
        EXPECT_EQ(text.pick(1), c.text);
        // Unlike the too-long text, a malformed text raises its box on every pick, so two picks
        // give two boxes.
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.text;
        EXPECT_EQ(boxes.boxes[0].text, c.boxStart);
        EXPECT_EQ(boxes.boxes[0].caption, "Error");
        EXPECT_EQ(boxes.boxes[0].flags, lang::MbOk);
    }
}

TEST(PickLangErrors, TooLongVariantCountsCharactersAndShowsOnce)
{
    MessageBoxRecorder boxes;
    // 255 two-byte characters are allowed: the limit counts characters, not bytes.
    std::string czech255;
    // "č" is two bytes in UTF-8, so czech255 is 510 bytes but 255 characters and still fits the
    // limit.
    for (int i = 0; i < 255; ++i)
        czech255 += "č";
    LangText fits("###" + czech255 + "##B");
    EXPECT_EQ(fits.pick(0), czech255);
    EXPECT_TRUE(boxes.boxes.empty());

    // 256 single-byte characters are one over the limit, so the whole text comes back and only one
    // box is raised across both picks.
    const std::string tooLong = "###" + std::string(256, 'a') + "##B";
    LangText text(tooLong);
    EXPECT_EQ(text.pick(1), tooLong);
    EXPECT_EQ(text.pick(1), tooLong);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Prilis dlouha jazykova mutace (>255 chars) !\n###" + std::string(256, 'a'));
}

TEST(PickLang, CopiesKeepTheirOwnText)
{
    LangText original("###Read##Lesen##Čtení");
    EXPECT_EQ(original.pick(2), "Čtení");
    // The copy must keep its own variants after the original is reassigned.
    LangText copy = original;
    original = LangText("###Other##Andere##Jiné");
    EXPECT_EQ(copy.pick(1), "Lesen");
    EXPECT_EQ(original.pick(1), "Andere");
}

}  // namespace

// A view into a text that ends with its statement would dangle: it does not compile.
template <typename Text>
constexpr bool picksFromTemporary = requires { Text("###a##b##c").pick(); };
template <typename Text>
constexpr bool picksFromLasting = requires(const Text& text) { text.pick(); };
// pick() on a temporary must fail to compile, while pick() on a const lvalue must compile.
static_assert(!picksFromTemporary<lang::LangText>);
static_assert(picksFromLasting<lang::LangText>);

TEST(LangText, TranslatedOwnsItsVariant)
{
    // translated takes a literal directly, where pick() would need a lasting LangText.
    EXPECT_EQ(lang::translated("###one##eins##jedna", lang::German), "eins");
    EXPECT_EQ(lang::translated("plain", lang::Czech), "plain");
}
