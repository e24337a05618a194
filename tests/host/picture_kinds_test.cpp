// The one table of picture kinds, as the messages, the browser and the decoder read it.

#include "host/picture_kinds.h"
#include "host/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(Picture_Kinds, Name_The_Kinds_For_Messages_And_The_Browser) {
    EXPECT_EQ(Picture_Kinds_Text(), "BMP, JPEG, GIF or PNG");
    EXPECT_EQ(Picture_Name_Filters(), "*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.png");
}

TEST(Picture_Kinds, Are_Told_By_Their_First_Bytes) {
    struct Case {
        std::string bytes;
        const char* kind; // null: none of them
    };
    const Case cases[] = {
        {"BM\x36\x00", "BMP"},
        {"\xFF\xD8\xFF\xE0", "JPEG"},
        {"GIF87a\x01", "GIF"},
        {"GIF89a\x01", "GIF"},
        {"GIF88a\x01", nullptr},
        {"\x89PNG\r\n\x1A\n\0\0", "PNG"},
        {"\x89PNG\r\n", nullptr}, // too short for the whole signature
        {"P6\n1 1\n255\n", nullptr},
        {"", nullptr},
        {"B", nullptr},
    };
    for (const Case& c : cases) {
        const Picture_Kind* kind = Picture_Kind_Of_Content(c.bytes);
        if (!c.kind)
            EXPECT_EQ(kind, nullptr) << c.bytes;
        else
            EXPECT_TRUE(kind && kind->name == c.kind) << c.bytes;
    }
}

TEST(System_Error_Text, Says_What_Happened_In_Plain_Words) {
    EXPECT_EQ(System_Error_Text(ENAMETOOLONG), "the name is too long");
    EXPECT_EQ(System_Error_Text(ELOOP), "there are too many levels of symbolic links");
    EXPECT_EQ(System_Error_Text(ENOTDIR), "a part of the path is not a folder");
    EXPECT_EQ(System_Error_Text(ENOSPC), "the disk is full (no space is left on the device)");
    EXPECT_EQ(System_Error_Text(EFBIG), "the file would be larger than the system allows");
    // A rarer error keeps the system's words, without the capital, to end a sentence.
    const std::string rare = System_Error_Text(ECONNRESET);
    ASSERT_FALSE(rare.empty());
    EXPECT_TRUE(rare[0] >= 'a' && rare[0] <= 'z') << rare;
}

} // namespace
