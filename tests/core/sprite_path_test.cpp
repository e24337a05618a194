#include "core/sprite_file.h"

#include <gtest/gtest.h>

namespace {

struct Path_Case {
    const char* picture;
    const char* sprite;
};

class Derive_Sprite_Path_Of : public testing::TestWithParam<Path_Case> {};

TEST_P(Derive_Sprite_Path_Of, Cuts_The_File_Name_At_Its_First_Dot) {
    EXPECT_EQ(Derive_Sprite_Path(GetParam().picture), GetParam().sprite);
}

const Path_Case Path_Cases[] = {
    {"/art/ship.bmp", "/art/ship.Sprite"},
    // A dot in a folder name is not the file's extension.
    {"/my.art/ship.bmp", "/my.art/ship.Sprite"},
    {"/my.art/ship", "/my.art/ship.Sprite"},
    {"/art/ship", "/art/ship.Sprite"},
    {"/art/ship.v2.bmp", "/art/ship.Sprite"},
    {"/art/ship.", "/art/ship.Sprite"},
    {"/art/SHIP.JPG", "/art/SHIP.Sprite"},
    // A hidden name's leading dot belongs to the name.
    {"/art/.ship", "/art/.ship.Sprite"},
    {"/art/.ship.gif", "/art/.ship.Sprite"},
    {"/.art/.ship.v2.gif", "/.art/.ship.Sprite"},
    {"ship.bmp", "ship.Sprite"},
    {"ship", "ship.Sprite"},
    {"./ship.bmp", "./ship.Sprite"},
    {"../pics/ship.bmp", "../pics/ship.Sprite"},
    {"/art/space ship.bmp", "/art/space ship.Sprite"},
    // The form the converter's example file shows works on every platform.
    {"C:\\art\\ship.bmp", "C:\\art\\ship.Sprite"},
#ifdef _WIN32
    {"C:\\my.art\\ship.bmp", "C:\\my.art\\ship.Sprite"},
    {"C:\\art\\ship", "C:\\art\\ship.Sprite"},
    {"\\\\server\\share.x\\.ship.bmp", "\\\\server\\share.x\\.ship.Sprite"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Paths, Derive_Sprite_Path_Of, testing::ValuesIn(Path_Cases));

} // namespace
