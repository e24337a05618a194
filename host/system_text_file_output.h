#pragma once

#include "text_file_output.h"

/// Writes through a temporary file beside the target that is renamed over it on success, so a
/// failed write never leaves a half-written or emptied file behind. A regular file (or a
/// symbolic link to one, which is followed) is replaced that way. A character device (a
/// terminal, /dev/null) or a pipe with a program reading from it is written straight
/// through, and so is one of the program's own streams ("-", /dev/stdout, /dev/fd/N); a pipe
/// nobody reads from, a socket or a block device is refused and left alone.
class System_Text_File_Output : public Text_File_Output {
public:
    Status Write_Text_File(const std::string& path, std::string_view content) override;
    bool Same_File(const std::string& a, const std::string& b) const override;
    bool Holds_Text(const std::string& path, std::string_view content) const override;
    std::string Linked_File(const std::string& path) const override;

protected:
    /// Writes some of `bytes` to the open file, of which `written` bytes went in before, as
    /// the system's write does: the count taken, or -1 with errno set. The one place where the
    /// bytes meet the disk, so that a form of the tests can stand a full or slow one in.
    virtual long long Write_Some(int descriptor, std::string_view bytes, std::size_t written);
};

/// Sets up the signals around writing, once at the start of a program: SIGXFSZ and SIGPIPE
/// are ignored, so a write over a file-size limit or into a pipe whose reader has gone fails
/// with its reason (EFBIG, EPIPE) instead of ending the program; SIGTERM, SIGHUP, SIGINT and
/// the other signals that end a program by default (SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU and the
/// like; faults aside), unless ignored already (as under nohup) or handled by someone else,
/// first remove the temporary file of a write in progress, then end the program as the signal
/// would have.
void Prepare_Signals_For_File_Output();
