// The panel's controls take and show each conversion option through the table's own reader
// and writer: a value set in a control gives the options the converter reads from the same
// option, and switching it off or back to its default gives the plain options again.

#include "core/sprite_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const Setting_Entry& Setting(std::string_view option) {
    const Setting_Entry* setting = Find_Sprite_Setting(option);
    EXPECT_NE(setting, nullptr) << option;
    return *setting;
}

// The options the converter reads from `--option value` alone.
Conversion_Options Read_As_The_Converter_Does(const Setting_Entry& setting,
                                              const std::string& value) {
    Sprite_Settings settings;
    EXPECT_TRUE(setting.read(settings, value)) << setting.option;
    return settings.options;
}

struct Option_Case {
    const char* option;
    std::string value;
};

class Option_Values : public testing::TestWithParam<Option_Case> {};

TEST_P(Option_Values, Give_The_Converters_Options_And_Go_Back_To_The_Plain_Ones) {
    const Setting_Entry& setting = Setting(GetParam().option);
    const Conversion_Options plain;
    const Result<Conversion_Options> set = With_Option_Value(plain, setting, GetParam().value);
    ASSERT_TRUE(set) << set.message();
    EXPECT_EQ(set.value(), Read_As_The_Converter_Does(setting, GetParam().value));
    EXPECT_EQ(Option_Value(setting, set.value()), GetParam().value);
    // Every other option is kept as it was.
    Conversion_Options others = plain;
    others.Invert = true;
    others.Label = "Ship";
    others.Cuts = {10, 20, 30};
    if (GetParam().option != std::string_view("--invert") &&
        GetParam().option != std::string_view("--label") &&
        GetParam().option != std::string_view("--cuts")) {
        const Result<Conversion_Options> beside =
            With_Option_Value(others, setting, GetParam().value);
        ASSERT_TRUE(beside) << beside.message();
        EXPECT_TRUE(beside.value().Invert);
        EXPECT_EQ(beside.value().Label, "Ship");
        EXPECT_EQ(beside.value().Cuts, (std::array<int, 3>{10, 20, 30}));
    }
    // Off, unset or at its default, it is the plain options again.
    const std::optional<std::string> back = setting.default_value.empty()
                                                ? std::nullopt
                                                : std::optional<std::string>(setting.default_value);
    const Result<Conversion_Options> reset = With_Option_Value(set.value(), setting, back);
    ASSERT_TRUE(reset) << reset.message();
    EXPECT_EQ(reset.value(), plain);
    EXPECT_EQ(Option_Value(setting, plain), back);
}

INSTANTIATE_TEST_SUITE_P(
    Every_Kind_Of_Control, Option_Values,
    testing::Values(Option_Case{"--invert", ""}, Option_Case{"--auto-levels", ""},
                    Option_Case{"--serpentine", ""}, Option_Case{"--linear", ""},
                    Option_Case{"--transparent", "0"}, Option_Case{"--transparent", "3"},
                    Option_Case{"--dither", "atkinson"}, Option_Case{"--dither", "sierra-lite"},
                    Option_Case{"--grey", "luma"}, Option_Case{"--cuts", "1,2,255"},
                    Option_Case{"--cuts", "100,101,102"}, Option_Case{"--label", "Ship_2"},
                    Option_Case{"--sharpen", "500"}, Option_Case{"--brightness", "-255"},
                    Option_Case{"--contrast", "40"}, Option_Case{"--gamma", "0.10"},
                    Option_Case{"--gamma", "2.50"}));

TEST(Option_Values, That_The_Core_Refuses_Leave_The_Options_As_They_Were) {
    for (const Option_Case& refused :
         {Option_Case{"--label", "9lives"}, Option_Case{"--label", ""},
          Option_Case{"--label", "A_label_far_too_long"}, Option_Case{"--cuts", "100,50,200"},
          Option_Case{"--cuts", "0,50,200"}, Option_Case{"--dither", "sideways"},
          Option_Case{"--transparent", "4"}, Option_Case{"--gamma", "11"}}) {
        const Result<Conversion_Options> set =
            With_Option_Value(Conversion_Options{}, Setting(refused.option), refused.value);
        EXPECT_FALSE(set) << refused.option << " " << refused.value;
    }
}

TEST(Panel_Controls, Offer_Every_Choice_The_Converter_Reads_Once) {
    std::set<int> places;
    for (const Setting_Entry& setting : Sprite_Setting_Table()) {
        const Setting_Control& control = setting.control;
        if (control.kind == Panel_Control::None)
            continue;
        // Only the conversion options are set in the panel, each in a place of its own.
        EXPECT_TRUE(Is_Conversion_Option(setting)) << setting.option;
        EXPECT_TRUE(places.insert(control.place).second) << setting.option;
        if (control.kind != Panel_Control::Choice)
            continue;
        std::set<std::optional<std::string>> values;
        for (const Setting_Choice& choice : control.choices()) {
            EXPECT_TRUE(values.insert(choice.value).second) << setting.option;
            const Result<Conversion_Options> set =
                With_Option_Value(Conversion_Options{}, setting, choice.value);
            EXPECT_TRUE(set) << setting.option << " " << choice.value.value_or("(unset)");
            if (set) {
                EXPECT_EQ(Option_Value(setting, set.value()),
                          choice.value ? choice.value : Option_Value(setting, {}));
            }
        }
        // The plain options' value is among them, so the list always shows one.
        EXPECT_TRUE(values.contains(Option_Value(setting, Conversion_Options{}))) << setting.option;
    }
    std::size_t dithers = 0;
    for (int k = 0;; ++k, ++dithers)
        if (Dither_Named(Dither_Name(static_cast<Dither>(k))) != static_cast<Dither>(k))
            break;
    EXPECT_EQ(Setting("--dither").control.choices().size(), dithers);
}

} // namespace
