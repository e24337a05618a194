#include "system_error_text.h"

#include <cerrno>
#include <cstring>

std::string System_Error_Text(int error_number) {
    switch (error_number) {
    case ENOENT:
        return "the file does not exist";
    case ENAMETOOLONG:
        return "the name is too long";
    case ELOOP:
        return "there are too many levels of symbolic links";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
        return "there is no permission";
    case EISDIR:
        return "it is a folder";
    case ENOSPC:
        return "there is no space left on the device";
    case EDQUOT:
        return "the disk quota is used up";
    case EFBIG:
        return "the file would be larger than the system allows";
    case EROFS:
        return "the file system is read-only";
    case EIO:
        return "the device reported an input or output error";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    case ENOMEM:
        return "there is not enough memory";
    case ETXTBSY:
    case EBUSY:
        return "the file is in use";
    case ENXIO:
    case ENODEV:
        return "the device is not there";
    case EEXIST:
        return "the file already exists";
    case EXDEV:
        return "the file would have to move to another file system";
    default:
        break;
    }
    // Anything rarer keeps the system's own words, after a capital letter is lowered.
    std::string text = std::strerror(error_number);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z'))
        text[0] = char(text[0] - 'A' + 'a');
    return text + " (error " + std::to_string(error_number) + ")";
}
