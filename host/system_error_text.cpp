/*
 * Turns an errno value into a phrase that fits inside a caller's sentence, hence the small first
 * letter and no final stop. Listed errors get fixed wording, the others the C library's
 * description. The plain-text function renders the message one, so both always say the same.
 */
#include "system_error_text.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

std::string System_Error_Text(int error_number) {
    return System_Error_Message(error_number).Text();
}

Message System_Error_Message(int error_number) {
    switch (error_number) {
    case ENOENT:
        return TAVIMO_TEXT("System_Error", "the file or folder does not exist");
    case ENOTDIR:
        return TAVIMO_TEXT("System_Error", "a part of the path is not a folder");
    case ENAMETOOLONG:
        return TAVIMO_TEXT("System_Error", "the name is too long");
    case ELOOP:
        return TAVIMO_TEXT("System_Error", "there are too many levels of symbolic links");
    case EACCES:
    case EPERM:
        return TAVIMO_TEXT("System_Error", "there is no permission");
    case EROFS:
        return TAVIMO_TEXT("System_Error", "the disk is read-only");
    case ENOSPC:
        return TAVIMO_TEXT("System_Error", "the disk is full (no space is left on the device)");
#ifdef EDQUOT
    // The case sits behind the #ifdef because not every platform defines this error number.
    case EDQUOT:
        return TAVIMO_TEXT("System_Error", "the disk quota is used up");
#endif
    case EFBIG:
        return TAVIMO_TEXT("System_Error", "the file would be larger than the system allows");
    case EISDIR:
        return TAVIMO_TEXT("System_Error", "it is a folder");
    case EPIPE:
        return TAVIMO_TEXT("System_Error", "the program reading from the pipe has ended");
    case EIO:
        return TAVIMO_TEXT("System_Error", "the disk reported an input/output error");
    case EMFILE:
    case ENFILE:
        return TAVIMO_TEXT("System_Error", "too many files are open");
    case ENOMEM:
        return TAVIMO_TEXT("System_Error", "there is not enough memory");
    default: {
        // Copied at once, since strerror may reuse its buffer on a later call.
        std::string text = std::strerror(error_number);
        // "Invalid argument" becomes "invalid argument". The cast is needed because tolower is
        // undefined for negative values, which a non-ASCII byte gives where char is signed.
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return Message::Plain(std::move(text));
    }
    }
}
