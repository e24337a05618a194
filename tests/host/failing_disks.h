#pragma once

// The system's file output over disks that fail as real ones do, below any buffering: one
// that is full after a number of bytes of each file, one that stops taking bytes until a
// signal ends the program. For the tests only; the programs write through the plain class.

#include "host/system_text_file_output.h"

#include <cerrno>
#include <string_view>
#ifndef _WIN32
#include <unistd.h>
#endif

/// Fails every write with ENOSPC after `bytes` of the file went in; a negative count turns
/// it off.
class Full_Disk_Text_File_Output : public System_Text_File_Output {
public:
    void Simulate_Full_Disk_After(long long bytes) { full_after_ = bytes; }

protected:
    long long Write_Some(int descriptor, std::string_view bytes, std::size_t written) override {
        if (full_after_ >= 0) {
            if (static_cast<unsigned long long>(full_after_) <= written) {
                errno = ENOSPC;
                return -1;
            }
            bytes = bytes.substr(0, static_cast<std::size_t>(full_after_) - written);
        }
        return System_Text_File_Output::Write_Some(descriptor, bytes, written);
    }

private:
    long long full_after_ = -1;
};

#ifndef _WIN32
/// Waits, after `bytes` of the file went in, until a signal ends the program, as a stalled
/// disk would (what a signal during a write leaves behind).
class Stalling_Text_File_Output : public System_Text_File_Output {
public:
    explicit Stalling_Text_File_Output(long long bytes) : stall_after_(bytes) {}

protected:
    long long Write_Some(int descriptor, std::string_view bytes, std::size_t written) override {
        if (static_cast<unsigned long long>(stall_after_) <= written)
            for (;;)
                pause();
        bytes = bytes.substr(0, static_cast<std::size_t>(stall_after_) - written);
        return System_Text_File_Output::Write_Some(descriptor, bytes, written);
    }

private:
    long long stall_after_;
};
#endif
