/*
 * Checks how one scenario line is turned into words and an optional value, which quoting mistakes
 * are refused, and that quoting undoes parsing. The first two tests run tables of lines through
 * ParseLine with a fresh command and error for each row, so no result carries over. The third
 * feeds the output of Quote back into ParseLine, which ties the two functions to the same quoting
 * rules.
 */
#include "engine/scenario/ScenarioParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ScenarioCommand;
using engine::ScenarioParser;
using Words = std::vector<std::string>;

TEST(ScenarioParser, SplitsLinesIntoWordsAndValue)
{
    // Blank and comment lines succeed with no words and no value. hasValue tells "Label =" (a
    // value that is empty) from a line without '='; both leave value empty.
    const struct {
        const char* line;
        Words words;
        bool hasValue;
        const char* value;
    } cases[] = {
        {"", {}, false, ""},
        {"   \t ", {}, false, ""},
        {"# a comment = with an equals sign", {}, false, ""},
        {"   # indented comment", {}, false, ""},
        {"wait 0.6", {"wait", "0.6"}, false, ""},
        {"  tap\tPaneHome/BtnPush  ", {"tap", "PaneHome/BtnPush"}, false, ""},
        {"frames 3\r", {"frames", "3"}, false, ""},
        {"print tree \"Main Camera\"", {"print", "tree", "Main Camera"}, false, ""},
        {"print text \"say \\\"hi\\\"\"", {"print", "text", "say \"hi\""}, false, ""},
        {"print text \"back\\\\slash\"", {"print", "text", "back\\slash"}, false, ""},
        {"print text \"\"", {"print", "text", ""}, false, ""},
        {"expect text PaneHome/txtCoin[0] = 100", {"expect", "text", "PaneHome/txtCoin[0]"}, true, "100"},
        // The value is the rest of the line as written: quotes, '#' and further '=' included.
        {"expect text Label = \"No, thanks\" # not a comment = x", {"expect", "text", "Label"}, true,
            "\"No, thanks\" # not a comment = x"},
        {"expect text Label =   spaced  out   ", {"expect", "text", "Label"}, true, "spaced  out"},
        {"expect text Label =", {"expect", "text", "Label"}, true, ""},
        {"expect pref Coin =100", {"expect", "pref", "Coin"}, true, "100"},
        // An '=' inside a word or inside quotes is part of the word.
        {"set remote a=b \"=\"", {"set", "remote", "a=b", "="}, false, ""},
        {"= 5", {}, true, "5"},
    };
    for (const auto& c : cases) {
        ScenarioCommand command;
        std::string error;
        // The 7 is an arbitrary line number that must come back in command.line, even for blank
        // and comment lines.
        ASSERT_TRUE(ScenarioParser::ParseLine(c.line, 7, command, error)) << c.line << ": " << error;
        EXPECT_EQ(command.line, 7);
        EXPECT_EQ(command.words, c.words) << c.line;
        EXPECT_EQ(command.hasValue, c.hasValue) << c.line;
        EXPECT_EQ(command.value, c.value) << c.line;
    }
}

TEST(ScenarioParser, RejectsMalformedQuotes)
{
    // In the second row the backslash escapes the last quote, so the word is still open when the
    // line ends.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap \"PaneHome/BtnPush", "unterminated quote"},
        {"tap \"ends with a backslash\\\"", "unterminated quote"},
        {"tap \"Pane\"Home", "a quoted word must be followed by a blank"},
    };
    for (const auto& c : cases) {
        ScenarioCommand command;
        std::string error;
        EXPECT_FALSE(ScenarioParser::ParseLine(c.line, 1, command, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ScenarioParser, QuoteReadsBackAsTheSameWord)
{
    // These words would be altered if written bare: a blank splits, a leading '#' or '=' has its
    // own meaning, and a trailing '\r' is dropped.
    for (const std::string word :
        {"plain", "with blank", "quote\"d", "back\\slash", "", "=x", "#tag", "\rlead", "trail\r"}) {
        ScenarioCommand command;
        std::string error;
        ASSERT_TRUE(ScenarioParser::ParseLine("print text " + ScenarioParser::Quote(word), 1, command, error)) << word;
        // Stops here on a wrong count, because words[2] below would otherwise be read out of
        // range.
        ASSERT_EQ(command.words.size(), 3u) << word;
        EXPECT_EQ(command.words[2], word);
    }
    // Slashes and brackets need no quotes, so an ordinary object path comes back unchanged.
    EXPECT_EQ(ScenarioParser::Quote("PaneHome/txtCoin[0]"), "PaneHome/txtCoin[0]");
}

} // namespace
