#include "system_error_text.h"

#include <cctype>
#include <cerrno>
#include <cstring>

std::string System_Error_Text(int error_number) {
    switch (error_number) {
    case ENOENT:
        return "the file or folder does not exist";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case ENAMETOOLONG:
        return "the name is too long";
    case ELOOP:
        return "there are too many levels of symbolic links";
    case EACCES:
    case EPERM:
        return "there is no permission";
    case EROFS:
        return "the disk is read-only";
    case ENOSPC:
        return "the disk is full (no space is left on the device)";
#ifdef EDQUOT
    case EDQUOT:
        return "the disk quota is used up";
#endif
    case EFBIG:
        return "the file would be larger than the system allows";
    case EISDIR:
        return "it is a folder";
    case EPIPE:
        return "the program reading from the pipe has ended";
    case EIO:
        return "the disk reported an input/output error";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    case ENOMEM:
        return "there is not enough memory";
    default: {
        std::string text = std::strerror(error_number);
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }
    }
}
