#pragma once

#include "text_file_output.h"

/// Writes through a temporary file beside the target that is renamed over it on success, so a
/// failed write never leaves a half-written or emptied file behind. Only a regular file (or a
/// symbolic link to one, which is followed) is ever replaced; a device, pipe or socket is left
/// alone.
class System_Text_File_Output final : public Text_File_Output {
public:
    Status Write_Text_File(const std::string& path, std::string_view content) override;
    bool Same_File(const std::string& a, const std::string& b) const override;

    /// Makes every write stop after this many bytes as if the disk were full (tests only);
    /// a negative value turns it off. It acts below any buffering, where a real disk fails.
    void Simulate_Full_Disk_After(long long bytes) { full_after_ = bytes; }

private:
    long long full_after_ = -1;
};
