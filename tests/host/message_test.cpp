// Messages as templates and arguments: the English text they fill in is what the converter and
// the files show, so the filling-in must leave everything but the placeholders alone.

#include "host/message.h"
#include "host/result.h"

#include <gtest/gtest.h>

namespace {

struct Fill_Case {
    const char* name;
    const char* pattern;
    std::vector<std::string> arguments;
    const char* text;
};

void PrintTo(const Fill_Case& c, std::ostream* os) { *os << c.name; }

class Fill_In_Test : public testing::TestWithParam<Fill_Case> {};

TEST_P(Fill_In_Test, Replaces_Only_The_Placeholders_Of_Its_Arguments) {
    const Fill_Case& c = GetParam();
    EXPECT_EQ(Fill_In(c.pattern, c.arguments), c.text);
}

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

TEST(Message, Fills_In_Messages_Within_Messages) {
    const Message message =
        Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
            .Arg("/art/100%.bmp")
            .Arg(Message(TAVIMO_TEXT("Picture_File", "it is not a picture (%1).")).Arg(-12));
    EXPECT_EQ(message.Text(), "Cannot open \"/art/100%.bmp\": it is not a picture (-12).");
    ASSERT_EQ(message.Arguments().size(), 2u);
    EXPECT_FALSE(message.Arguments()[0].Translatable());
    EXPECT_TRUE(message.Arguments()[1].Translatable());
    EXPECT_STREQ(message.Arguments()[1].Context(), "Picture_File");
}

TEST(Status, Keeps_The_English_Text_And_The_Template) {
    const Status failed = Status::Failed(
        Message(TAVIMO_TEXT("Settings", "the scale must be from 1 to 20, not %1")).Arg(25));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), "the scale must be from 1 to 20, not 25");
    EXPECT_EQ(failed.text().Template(), "the scale must be from 1 to 20, not %1");
    // Plain text stays plain, whatever it holds.
    const Status plain = Status::Failed(std::string("usage: %1"));
    EXPECT_EQ(plain.message(), "usage: %1");
    EXPECT_FALSE(plain.text().Translatable());
    EXPECT_TRUE(Status::Ok().message().empty());
}

} // namespace
