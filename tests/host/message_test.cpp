// Messages as templates and arguments: the English text they fill in is what the converter and
// the files show, so the filling-in must leave everything but the placeholders alone.

#include "host/message.h"
#include "host/result.h"

#include <gtest/gtest.h>

namespace {

// One row of the table for Fill_In. The name becomes the end of the test's own name, so it must be
// unique in the table and hold only letters, digits and underscores, as GoogleTest demands.
struct Fill_Case {
    const char* name;
    const char* pattern;
    // The first entry fills %1, the second %2, and so on; the list may be shorter than the
    // pattern's highest number, or empty.
    std::vector<std::string> arguments;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failure would show the struct as raw bytes.
void PrintTo(const Fill_Case& c, std::ostream* os) { *os << c.name; }

class Fill_In_Test : public testing::TestWithParam<Fill_Case> {};

TEST_P(Fill_In_Test, Replaces_Only_The_Placeholders_Of_Its_Arguments) {
    const Fill_Case& c = GetParam();
    EXPECT_EQ(Fill_In(c.pattern, c.arguments), c.text);
}

// Filling in has to be a single pass over the pattern. In percent_in_argument, putting in %1 first
// and then searching the result for %2 would turn the name /a/%2%1 into /a/x%1. Numbers start at
// 1, so %0 stays, and so does %3 when there is one argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fill_In_Test,
    testing::Values(
        Fill_Case{"in_order", "%1 line %2: %3", {"a.toml", "4", "why"}, "a.toml line 4: why"},
        Fill_Case{"out_of_order", "%2 before %1", {"one", "two"}, "two before one"},
        Fill_Case{"twice", "its %1 frames (%1 of %2)", {"3", "8"}, "its 3 frames (3 of 8)"},
        // An argument's own % is not read as a placeholder.
        Fill_Case{"percent_in_argument", "\"%1\": %2", {"/a/%2%1", "x"}, "\"/a/%2%1\": x"},
        // The sprite file's literals are written %%, its colours %rrrrrrrr.
        Fill_Case{"literal_percents",
                  "literal %1 is not %% and %rrrrrrrr",
                  {"2"},
                  "literal 2 is not %% and %rrrrrrrr"},
        Fill_Case{"no_such_argument", "%1 and %3", {"a"}, "a and %3"},
        Fill_Case{"percent_at_end", "100%", {}, "100%"},
        Fill_Case{"zero_is_no_placeholder", "%0%1", {"a"}, "%0a"}),
    [](const testing::TestParamInfo<Fill_Case>& param) { return std::string(param.param.name); });

// The inner message goes in as an argument and stays a message of its own, so the outer text is
// built from its filled-in text: -12 goes into the inner pattern, and that sentence into %2.
TEST(Message, Fills_In_Messages_Within_Messages) {
    const Message message =
        Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
            .Arg("/art/100%.bmp")
            .Arg(Message(TAVIMO_TEXT("Picture_File", "it is not a picture (%1).")).Arg(-12));
    EXPECT_EQ(message.Text(), "Cannot open \"/art/100%.bmp\": it is not a picture (-12).");
    // An assertion that ends the test, since the lines below index both arguments.
    ASSERT_EQ(message.Arguments().size(), 2u);
    EXPECT_FALSE(message.Arguments()[0].Translatable());
    EXPECT_TRUE(message.Arguments()[1].Translatable());
    EXPECT_STREQ(message.Arguments()[1].Context(), "Picture_File");
}

TEST(Status, Keeps_The_English_Text_And_The_Template) {
    const Status failed = Status::Failed(
        Message(TAVIMO_TEXT("Settings", "the scale must be from 1 to 20, not %1")).Arg(25));
    // A Status converts to true on success, so a failed one reads as false.
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), "the scale must be from 1 to 20, not 25");
    EXPECT_EQ(failed.text().Template(), "the scale must be from 1 to 20, not %1");
    // Plain text stays plain, whatever it holds.
    const Status plain = Status::Failed(std::string("usage: %1"));
    // With no template behind it, the %1 here is ordinary text and nothing is looked up for it.
    EXPECT_EQ(plain.message(), "usage: %1");
    EXPECT_FALSE(plain.text().Translatable());
    EXPECT_TRUE(Status::Ok().message().empty());
}

// One row of the table for Shown_Name: the raw bytes of a file name and the text expected for
// them.
struct Name_Case {
    const char* name;
    std::string file_name;
    std::string shown;
};

void PrintTo(const Name_Case& c, std::ostream* os) { *os << c.name; }

class Shown_Name_Test : public testing::TestWithParam<Name_Case> {};

// The quoted forms are those `ls --quoting-style=shell-escape` prints in a UTF-8 locale.
TEST_P(Shown_Name_Test, Quotes_As_Gnu_Tools_Do) {
    EXPECT_EQ(Shown_Name(GetParam().file_name), GetParam().shown);
}

// Bytes that cannot be shown go into $'...' pieces between single-quoted ones: a, newline, b gives
// 'a', $'\n' and 'b' joined. A name that starts with such a byte opens with an empty '', but one
// that ends with it gets nothing after. Some literals are split in two because a hex escape takes
// every hex digit that follows: \x9B and 2J written together would be read as \x9B2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shown_Name_Test,
    testing::Values(Name_Case{"plain", "/art/ship.bmp", "/art/ship.bmp"},
                    Name_Case{"spaces_and_quotes_stay", "it's a \"ship\".bmp",
                              "it's a \"ship\".bmp"},
                    Name_Case{"utf8_stays", "/art/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80.bmp",
                              "/art/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80.bmp"},
                    Name_Case{"newline", "a\nb", "'a'$'\\n''b'"},
                    Name_Case{"escape_sequence_first", "\x1B[31mred", "''$'\\033''[31mred'"},
                    Name_Case{"tab_last", "tab\t", "'tab'$'\\t'"},
                    Name_Case{"quote_beside_newline", "it's\nx", "'it'\\''s'$'\\n''x'"},
                    Name_Case{"two_in_a_row", "a\r\nb", "'a'$'\\r\\n''b'"},
                    Name_Case{"utf8_beside_a_line_break", "caf\xC3\xA9\n", "'caf\xC3\xA9'$'\\n'"},
                    Name_Case{"delete", "a\x7F", "'a'$'\\177'"},
                    Name_Case{"no_utf8", "x\xFFy", "'x'$'\\377''y'"},
                    Name_Case{"cut_short", "caf\xC3", "'caf'$'\\303'"},
                    Name_Case{"overlong", "\xC0\xAF", "''$'\\300\\257'"},
                    Name_Case{"surrogate", "\xED\xA0\x80", "''$'\\355\\240\\200'"},
                    Name_Case{"past_unicode", "\xF4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},
                    Name_Case{"c1_control",
                              "a\xC2\x9B"
                              "2J",
                              "'a'$'\\302\\233''2J'"},
                    Name_Case{"nbsp_is_printable",
                              "a\xC2\xA0"
                              "b",
                              "a\xC2\xA0"
                              "b"}),
    [](const testing::TestParamInfo<Name_Case>& param) { return std::string(param.param.name); });

// The double quotes around a placeholder belong to the template, so they must give way when the
// name brings its own quoting; left in, they would enclose the shell quotes. The inner message's
// name gets the same treatment.
TEST(Message, Terminal_Text_Quotes_Names_In_Place_Of_The_Templates_Quotes) {
    const Message message =
        Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
            .Arg("/art/a\nb.bmp")
            .Arg(Message(TAVIMO_TEXT("Picture_File", "\"%1\" is not a folder.")).Arg("/x\ty"));
    EXPECT_EQ(message.Terminal_Text(),
              "Cannot open '/art/a'$'\\n''b.bmp': '/x'$'\\t''y' is not a folder.");
    // The English text itself stays as it was, and so does a name that needs no quoting.
    EXPECT_EQ(message.Text(), "Cannot open \"/art/a\nb.bmp\": \"/x\ty\" is not a folder.");
    // A space alone calls for no quoting, so the template's double quotes stay.
    EXPECT_EQ(Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
                  .Arg("/a b")
                  .Arg("x")
                  .Terminal_Text(),
              "Cannot open \"/a b\": x");
    // Plain text has no argument to mark where a name begins, so the escape byte is written as
    // \033 where it stands, with no shell quotes added.
    EXPECT_EQ(Message::Plain("unknown option \"--a\x1B[2J\"").Terminal_Text(),
              "unknown option \"--a\\033[2J\"");
}

// Differs from Shown_Name just for names that need no quoting: that one gives them bare, this one
// in double quotes.
TEST(Message, Quoted_Name_Keeps_Double_Quotes_Only_Where_No_Quoting_Is_Needed) {
    EXPECT_EQ(Quoted_Name("/art/ship.bmp"), "\"/art/ship.bmp\"");
    EXPECT_EQ(Quoted_Name("/art/a\nb"), "'/art/a'$'\\n''b'");
}

} // namespace
