#include "cli/sprite_converter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr Colour White = Make_Colour(255, 255, 255);
constexpr Colour Black = Make_Colour(0, 0, 0);

// Counts the pictures asked for, so a test can see that a refused command loads nothing.
class Counting_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        ++loads;
        return pictures.Load_Picture(path);
    }
    Memory_Picture_Decoder pictures;
    int loads = 0;
};

// A 100 x 60 picture: white on the left half, black on the right.
Pixel_Image Half_And_Half() {
    Pixel_Image picture(100, 60, Black);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x)
            picture.At(x, y) = White;
    return picture;
}

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the file does not end in CR LF";
    return lines;
}

// One row line from its digits, eight to a literal.
std::string Row_Line(const std::string& digits) {
    std::string line = "                  word     ";
    for (std::size_t k = 0; k < digits.size(); k += 8) {
        if (k)
            line += ',';
        line += "%%";
        line += digits.substr(k, 8);
    }
    return line;
}

class Sprite_Converter : public testing::Test {
protected:
    void SetUp() override { decoder_.pictures.pictures["/art/ship.bmp"] = Half_And_Half(); }

    int Run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return Run_Sprite_Converter(arguments, {decoder_, output_, pictures_, clock_}, out_, err_);
    }

    Counting_Decoder decoder_;
    Memory_Text_File_Output output_;
    Memory_Picture_Output pictures_;
    const Fixed_Clock clock_{{2007, 1, 31, 14, 5, 9}};
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(Sprite_Converter, Centres_The_Frame_And_Writes_Beside_The_Picture) {
    ASSERT_EQ(Run({"/art/ship.bmp"}), Exit_Written) << err_.str();
    ASSERT_EQ(output_.files.count("/art/ship.Sprite"), 1u);
    const std::vector<std::string> lines = Lines_Of(output_.files["/art/ship.Sprite"]);
    ASSERT_EQ(lines.size(), 15u + 48u);
    EXPECT_EQ(lines[2], "' Created 01-31-2007 at 14:05:09");
    EXPECT_EQ(lines[4], "' Original image /art/ship.bmp");
    EXPECT_EQ(lines[6], "' Sprite Dimensions ; X= 48 Y= 48 Colors= 4");
    EXPECT_EQ(lines[12], "Sprite_pixdef     word                    '/art/ship.Sprite");
    // Columns 26..73 of a picture that turns black at 50: 24 white, 24 black.
    const std::string row = Row_Line(std::string(24, '3') + std::string(24, '0'));
    for (std::size_t i = 15; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], row) << "line " << i + 1;
    EXPECT_EQ(out_.str(), "Wrote /art/ship.Sprite\n");
    EXPECT_TRUE(err_.str().empty());
}

TEST_F(Sprite_Converter, Area_Beyond_The_Picture_Takes_The_Background) {
    ASSERT_EQ(Run({"/art/ship.bmp", "--left", "-8", "--top", "58", "--width", "16", "--height",
                   "4", "--scale", "1"}),
              Exit_Written)
        << err_.str();
    const std::vector<std::string> lines = Lines_Of(output_.files["/art/ship.Sprite"]);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[15], Row_Line("1111111133333333"));
    EXPECT_EQ(lines[16], Row_Line("1111111133333333"));
    EXPECT_EQ(lines[17], Row_Line("1111111111111111"));
    EXPECT_EQ(lines[18], Row_Line("1111111111111111"));
}

TEST_F(Sprite_Converter, Centring_Counts_The_Scale_And_Truncates) {
    // 16 x 3 at scale 3 is 48 x 9 pixels: left (100 - 48) / 2 = 26, top (60 - 9) / 2 = 25.
    ASSERT_EQ(Run({"/art/ship.bmp", "--width", "16", "--height", "3", "--scale", "3"}),
              Exit_Written);
    const std::vector<std::string> lines = Lines_Of(output_.files["/art/ship.Sprite"]);
    ASSERT_EQ(lines.size(), 18u);
    // Sprite pixel 8 covers picture columns 50..52, all black; pixel 7 covers 47..49.
    EXPECT_EQ(lines[15], Row_Line("3333333300000000"));
    EXPECT_EQ(lines[13], "                  byte     2,3,8,1");
}

TEST_F(Sprite_Converter, A_Narrow_Picture_Centres_To_A_Negative_Left) {
    decoder_.pictures.pictures["/art/bar.gif"] = Pixel_Image(2, 1, White);
    ASSERT_EQ(Run({"/art/bar.gif", "--width", "8", "--height", "1"}), Exit_Written);
    // left = (2 - 8) / 2 = -3: three background pixels, the picture, three more.
    const std::vector<std::string> lines = Lines_Of(output_.files["/art/bar.Sprite"]);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[15], Row_Line("11133111"));
}

TEST_F(Sprite_Converter, Writes_Where_Asked_And_Names_That_File_Absolutely) {
    ASSERT_EQ(Run({"/art/ship.bmp", "--output", "sprites/../ship.txt"}), Exit_Written);
    const std::string written = Absolute_Path("ship.txt");
    ASSERT_EQ(output_.files.size(), 1u);
    ASSERT_EQ(output_.files.begin()->first, written);
    EXPECT_EQ(Lines_Of(output_.files[written])[12],
              "Sprite_pixdef     word                    '" + written);
}

TEST_F(Sprite_Converter, A_Relative_Picture_Is_Named_By_Its_Absolute_Path) {
    const std::string absolute = Absolute_Path("pics/./ship.bmp");
    ASSERT_EQ(absolute.front(), '/');
    EXPECT_EQ(absolute.find("/./"), std::string::npos);
    decoder_.pictures.pictures[absolute] = Half_And_Half();
    ASSERT_EQ(Run({"pics/./ship.bmp", "--width", "8", "--height", "1"}), Exit_Written)
        << err_.str();
    const std::string sprite = Absolute_Path("pics/ship.Sprite");
    ASSERT_EQ(output_.files.count(sprite), 1u);
    EXPECT_EQ(Lines_Of(output_.files[sprite])[4], "' Original image " + absolute);
}

TEST_F(Sprite_Converter, An_Unreadable_Picture_Fails_And_Writes_Nothing) {
    EXPECT_EQ(Run({"/art/missing.bmp"}), Exit_Failed);
    EXPECT_TRUE(output_.files.empty());
    EXPECT_NE(err_.str().find("/art/missing.bmp"), std::string::npos) << err_.str();
    EXPECT_TRUE(out_.str().empty());
}

TEST_F(Sprite_Converter, A_Failed_Write_Fails_With_Its_Reason) {
    output_.fail_with = "Cannot write the sprite file \"/art/ship.Sprite\": the disk is full.";
    EXPECT_EQ(Run({"/art/ship.bmp"}), Exit_Failed);
    EXPECT_NE(err_.str().find(output_.fail_with), std::string::npos) << err_.str();
    EXPECT_TRUE(out_.str().empty());
}

TEST_F(Sprite_Converter, A_Bad_Command_Line_Loads_And_Writes_Nothing) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/art/ship.bmp", "--width", "7"},
          std::vector<std::string>{"/art/ship.bmp", "--left"},
          std::vector<std::string>{"/art/ship.bmp", "--colour", "red"},
          std::vector<std::string>{}}) {
        EXPECT_EQ(Run(arguments), Exit_Usage);
        EXPECT_NE(err_.str().find("Usage: tavimo-sprite"), std::string::npos) << err_.str();
        EXPECT_TRUE(out_.str().empty());
    }
    EXPECT_EQ(decoder_.loads, 0);
    EXPECT_TRUE(output_.files.empty());
}

TEST_F(Sprite_Converter, Help_And_Version_Go_To_Standard_Output) {
    EXPECT_EQ(Run({"--help"}), Exit_Written);
    EXPECT_EQ(out_.str().rfind("Usage: tavimo-sprite PICTURE", 0), 0u);
    EXPECT_TRUE(err_.str().empty());
    EXPECT_EQ(Run({"--version"}), Exit_Written);
    EXPECT_EQ(out_.str(), "tavimo-sprite 1.0.0\n");
    EXPECT_EQ(decoder_.loads, 0);
    EXPECT_TRUE(output_.files.empty());
}

} // namespace
