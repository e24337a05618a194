/*
 * Tries text file output against a real file system: ordinary files, links, pipes, devices,
 * inherited descriptors and folders with awkward permissions. The fixture gives each test a fresh
 * temporary folder; a test typically calls Write_Text_File, then compares the bytes and the
 * folder's names, so that a forgotten temporary file shows up as an extra name. Steps that change
 * the user, a resource limit, signal handling or standard output run in a forked child through
 * In_Child, which hands back a single yes or no. The fixture's output_ can act as a full disk,
 * while the children build a plain System_Text_File_Output of their own.
 */
#include "tests/host/failing_disks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Binary mode keeps CR LF and zero bytes as they are stored. A file that cannot be opened reads as
// an empty string, so a test that expects an empty file has to check separately that it exists.
std::string Read_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates whatever the file held. The stream closes on return, so the bytes are in the file
// before the next step of a test looks at it.
void Write_Bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Everything in a folder, so a test can see that no temporary file was left behind.
std::vector<std::string> Names_In(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order. Sorted names can be compared with a plain list,
    // provided that list is in byte order too.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each test, so a full-disk setting on output_ does not
// carry over, and the folder goes with its contents when dir_ is destroyed.
class System_Text_File_Output_Test : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths into
    // a folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Joins the name to the folder without creating or checking anything, so it also serves for
    // names that do not exist and for names with a missing folder in them.
    std::string Path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Folder() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
    Full_Disk_Text_File_Output output_;
};

// Mixes a comment line, a nearly empty line and runs of spaces, which trimming or line-end
// conversion would change. The first line is 15 bytes long with its CR LF, more than the small
// full-disk limits used below.
const std::string Sample = "' Tavimo v1.0\r\n'\r\n \r\n                  word     %%00112233\r\n";

TEST_F(System_Text_File_Output_Test, Writes_The_Bytes_Exactly) {
    // CR LF stays CR LF, lone LF and CR stay as they are, 8-bit bytes pass unchanged.
    std::string bytes = Sample + "a\nb\rc" + std::string("\xE9\xFF\x80", 3);
    // The zero byte is added on its own because a string built from a plain literal would end at
    // it. The text after it shows that the whole length is written, not just the part before the
    // zero.
    bytes.push_back('\0');
    bytes += "end";
    const Status written = output_.Write_Text_File(Path("ship.Sprite"), bytes);
    ASSERT_TRUE(written) << written.message();
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), bytes);
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"ship.Sprite"});
}

TEST_F(System_Text_File_Output_Test, Replaces_A_Longer_Earlier_File_Completely) {
    // The earlier file is far longer than Sample, so writing over it in place without cutting it
    // would leave a tail of x.
    Write_Bytes(Path("ship.Sprite"), std::string(5000, 'x'));
    ASSERT_TRUE(output_.Write_Text_File(Path("ship.Sprite"), Sample));
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), Sample);
}

TEST_F(System_Text_File_Output_Test, Writes_An_Empty_File) {
    ASSERT_TRUE(output_.Write_Text_File(Path("empty.Sprite"), ""));
    // Read_Bytes gives an empty string for a missing file as well, so existence and size are
    // checked directly.
    EXPECT_TRUE(std::filesystem::exists(Path("empty.Sprite")));
    EXPECT_EQ(std::filesystem::file_size(Path("empty.Sprite")), 0u);
}

TEST_F(System_Text_File_Output_Test, Full_Disk_Keeps_The_Earlier_File_Byte_For_Byte) {
    // The byte 0xC0 does not occur in valid UTF-8, so a copy of the earlier file that passed
    // through a text conversion would not compare equal.
    const std::string earlier = "earlier\r\ncontent\r\n" + std::string("\xC0\x01", 2);
    Write_Bytes(Path("ship.Sprite"), earlier);
    // Ten bytes end inside Sample's 15-byte first line, so the failure comes part way through the
    // text and not before it starts.
    output_.Simulate_Full_Disk_After(10);
    const Status written = output_.Write_Text_File(Path("ship.Sprite"), Sample);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find(Path("ship.Sprite")), std::string::npos)
        << written.message();
    EXPECT_NE(written.message().find("full"), std::string::npos) << written.message();
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), earlier);
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"ship.Sprite"});
}

TEST_F(System_Text_File_Output_Test, Full_Disk_Creates_No_File_Where_There_Was_None) {
    // With no room at all and no earlier file, an empty folder shows that neither the target nor a
    // temporary file stayed.
    output_.Simulate_Full_Disk_After(0);
    EXPECT_FALSE(output_.Write_Text_File(Path("new.Sprite"), Sample));
    EXPECT_TRUE(Names_In(Folder()).empty());
}

TEST_F(System_Text_File_Output_Test, Full_Disk_Turned_Off_Writes_Again) {
    output_.Simulate_Full_Disk_After(3);
    ASSERT_FALSE(output_.Write_Text_File(Path("ship.Sprite"), Sample));
    // A limit of -1 turns the simulation off, whereas 0 means a disk without any room. The same
    // object must recover after its failed write.
    output_.Simulate_Full_Disk_After(-1);
    ASSERT_TRUE(output_.Write_Text_File(Path("ship.Sprite"), Sample));
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), Sample);
}

// What a run killed in the middle of a write leaves is removed by the next write into the
// folder; what a write in progress holds, and names of other programs' files, stay.
TEST_F(System_Text_File_Output_Test, Removes_Temporary_Files_Left_Behind_But_Not_Those_Held) {
    // The form that is removed: a leading dot, a name ending in .Sprite or the bare word tavimo,
    // another dot, then six letters or digits.
    const std::vector<std::string> left = {".ship.Sprite.a1B2c3", ".tavimo.Zz09aa",
                                           ".walk.Sprite.000000"};
    // Each name misses that form in one place: it is not a sprite's name, the ending has five
    // characters instead of six, the leading dot is absent, or the ending holds a hyphen.
    const std::vector<std::string> kept = {".notes.txt.a1B2c3", ".ship.Sprite.a1B2c",
                                           "ship.Sprite.a1B2c3", ".ship.Sprite.a-B2c3"};
    for (const std::string& name : left)
        Write_Bytes(Path(name), "' Tavimo v1.0\r\n");
    for (const std::string& name : kept)
        Write_Bytes(Path(name), "other");
    // Name and content match the files that are removed, so the lock taken below is what sets this
    // one apart.
    Write_Bytes(Path(".held.Sprite.q1w2e3"), "' Tavimo v1.0\r\n");
    // An flock lock belongs to the open file description, not to the process. Another open of the
    // same file therefore conflicts with it even within this process, which lets the test stand in
    // for a second running writer; read access is enough to take it.
    const int held = open(Path(".held.Sprite.q1w2e3").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    ASSERT_TRUE(output_.Write_Text_File(Path("new.Sprite"), Sample));
    std::vector<std::string> expected = kept;
    expected.push_back(".held.Sprite.q1w2e3");
    expected.push_back("new.Sprite");
    // Names_In returns sorted names, and the two names added at the end are out of place until
    // this sort.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names_In(Folder()), expected);
    // Closing the descriptor gives up the lock, so it has to stay open until the folder has been
    // checked.
    close(held);
}

TEST_F(System_Text_File_Output_Test, Missing_Folder_Fails_With_A_Message_Naming_The_File) {
    const std::string path = Path("no such folder/ship.Sprite");
    const Status written = output_.Write_Text_File(path, Sample);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find(path), std::string::npos) << written.message();
    // The reason must name the missing folder as the cause, and the empty listing below shows that
    // the writer did not create that folder itself.
    EXPECT_NE(written.message().find("folder does not exist"), std::string::npos)
        << written.message();
    EXPECT_TRUE(Names_In(Folder()).empty());
}

TEST_F(System_Text_File_Output_Test, A_Folder_In_The_Way_Is_Left_Alone) {
    // The folder is empty, the kind that is easiest to remove or replace by mistake, so its
    // survival is checked as well as the refusal.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ship.Sprite"));
    const Status written = output_.Write_Text_File(Path("ship.Sprite"), Sample);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find(Path("ship.Sprite")), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(Path("ship.Sprite")));
}

// Runs `body` in a child process, so that limits and a changed user stay there; true when it
// returned true.
bool In_Child(const std::function<void()>& prepare, const std::function<bool()>& body) {
    // The child works on a copy of memory: whatever the two functions assign to captured variables
    // stays there, and just the exit status comes back.
    const pid_t child = fork();
    if (child == 0) {
        // A preparation that fails ends the child with status 2, so a set-up that did not take
        // effect counts as false and cannot pass for the expected result.
        prepare();
        // _exit runs no destructors and no exit handlers. With a normal return the child would go
        // on through the test and its copy of the fixture would delete the folder the parent is
        // still using.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    // The test for a failed fork comes first, because waitpid with -1 would wait for some other
    // child.
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    // A child ended by a signal has no exit status of its own, so a crash or a fatal SIGXFSZ or
    // SIGPIPE gives false here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(System_Text_File_Output_Test, No_Permission_Keeps_The_Earlier_File) {
    // Root passes permission bits, so the write is tried as the unprivileged user there.
    const std::string folder = Path("locked");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    const std::string path = folder + "/ship.Sprite";
    Write_Bytes(path, "earlier\r\n");
    // QTemporaryDir makes its folder accessible to the owner alone. The unprivileged user must be
    // able to pass through it, or the refusal would come from here and not from the locked folder.
    ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
    // Without write permission on the folder no entry can be created or renamed in it. The file
    // itself stays writable for its owner, so when an ordinary user runs the test the refusal
    // comes from the folder.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const bool refused = In_Child(
        [] {
            // The group has to change first: once the user is no longer root, setgid to a foreign
            // group is refused.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
        },
        [&] {
            const Status written = System_Text_File_Output().Write_Text_File(path, Sample);
            return !written && written.message().find("no permission") != std::string::npos;
        });
    // Write permission is needed again for the temporary folder's contents to be deleted at the
    // end.
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Read_Bytes(path), "earlier\r\n");
    EXPECT_EQ(Names_In(folder), std::vector<std::string>{"ship.Sprite"});
}

TEST_F(System_Text_File_Output_Test, A_Write_Cut_Short_By_A_File_Size_Limit_Keeps_The_Earlier_File) {
    // Under an 8 KiB limit, writing 11,600 bytes stops part way, as on a nearly full disk.
    // Qt's buffered save reported that as success and left the first 8,192 bytes.
    const std::string path = Path("ship.Sprite");
    // Old and new content have the same length and differ in every byte, so a partly replaced file
    // cannot be taken for the earlier one by its size.
    const std::string earlier(11600, 'e');
    Write_Bytes(path, earlier);
    const std::string replacement(11600, 'n');
    const bool refused = In_Child(
        [] {
            // The programs' own set-up; with SIGXFSZ at its default the write would kill.
            Prepare_Signals_For_File_Output();
            // A write that crosses the limit stores what fits and the next one fails with EFBIG:
            // 8,192 of the 11,600 bytes fit and 3,408 do not. A writer that took the first short
            // count for success would miss the error. The limit ends with the child.
            const rlimit limit{8192, 8192};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(2);
        },
        [&] {
            const Status written = System_Text_File_Output().Write_Text_File(path, replacement);
            return !written && written.message().find(path) != std::string::npos &&
                   written.message().find("larger than the system allows") != std::string::npos;
        });
    EXPECT_TRUE(refused);
    EXPECT_EQ(Read_Bytes(path), earlier);
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"ship.Sprite"});
}

// Counterpart of the test above: the same limit is in force, but Sample is far below 8,192 bytes,
// so the limit's mere presence must not cause a refusal.
TEST_F(System_Text_File_Output_Test, A_Small_Write_Under_The_Limit_Still_Succeeds) {
    const std::string path = Path("ship.Sprite");
    const bool written = In_Child(
        [] {
            // The programs' own set-up; with SIGXFSZ at its default the write would kill.
            Prepare_Signals_For_File_Output();
            const rlimit limit{8192, 8192};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(2);
        },
        [&] { return System_Text_File_Output().Write_Text_File(path, Sample).ok(); });
    EXPECT_TRUE(written);
    EXPECT_EQ(Read_Bytes(path), Sample);
}

TEST_F(System_Text_File_Output_Test, Special_Files_Nobody_Reads_Are_Never_Replaced) {
    const std::string fifo = Path("pipe.Sprite");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string socket_path = Path("socket.Sprite");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is strict to leave room for a closing zero. The copy below adds none, but the
    // address was zeroed when it was declared.
    ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
    socket_path.copy(address.sun_path, socket_path.size());
    // Binding is what creates the socket's entry in the folder; nothing needs to connect to it.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

    // No program reads the pipe: opening it to write would wait for one, for ever.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {fifo, "a pipe that no program is reading from"}, {socket_path, "not a regular file"}};
    for (const auto& [path, reason] : cases) {
        const Status written = output_.Write_Text_File(path, Sample);
        EXPECT_FALSE(written) << path;
        EXPECT_NE(written.message().find(path), std::string::npos) << written.message();
        EXPECT_NE(written.message().find(reason), std::string::npos) << written.message();
    }
    // Closing the socket does not remove its entry, so the checks below still find it.
    close(listener);
    struct stat info {};
    // lstat describes the entry itself and does not follow links, so a regular file or a link put
    // in its place would show.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(socket_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(Names_In(Folder()), (std::vector<std::string>{"pipe.Sprite", "socket.Sprite"}));
}

// Everything that arrives at the read end of a pipe until its writers have gone.
std::string Drain(int fd) {
    std::string got;
    char buffer[4096];
    // read gives 0 once the last write end is closed, and until then it waits. An error gives -1
    // and ends the loop too. The count is passed to append because the buffer has no closing zero.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        got.append(buffer, std::size_t(n));
    return got;
}

TEST_F(System_Text_File_Output_Test, A_Pipe_With_A_Reader_Gets_The_Bytes_Straight_Through) {
    // Through a named pipe and through the program's own descriptor of an unnamed one.
    const std::string fifo = Path("pipe.Sprite");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string bytes = Sample + std::string(100000, 'x'); // more than a pipe holds
    // Opening a named pipe to read normally waits for a writer, and there is none yet; O_NONBLOCK
    // makes the open return at once.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Goes back to blocking reads. Otherwise Drain would get an error from a pipe that is empty
    // for the moment and stop too early.
    fcntl(reader, F_SETFL, 0);
    // A writer of the test's own keeps the reader from seeing the end before the write.
    const int holder = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    std::string got;
    // The reading has to run beside the write: the bytes do not fit into the pipe, so without a
    // reader at work the write would block for good.
    std::thread draining([&] { got = Drain(reader); });
    const Status written = output_.Write_Text_File(fifo, bytes);
    // Drain ends when the last writer has gone, so the holder must be closed before the join; the
    // other way round the test would hang.
    close(holder);
    draining.join();
    close(reader);
    // Fatal checks wait until the thread is joined, since leaving the test with a thread still
    // joinable would terminate the whole program.
    ASSERT_TRUE(written) << written.message();
    EXPECT_EQ(got, bytes);
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"pipe.Sprite"});

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string through;
    std::thread reading([&] { through = Drain(ends[0]); });
    const Status streamed = output_.Write_Text_File("/dev/fd/" + std::to_string(ends[1]), bytes);
    // The descriptor belongs to the test, which closes it to end the reading thread. A duplicate
    // left open by the writer would keep Drain waiting.
    close(ends[1]);
    reading.join();
    close(ends[0]);
    ASSERT_TRUE(streamed) << streamed.message();
    EXPECT_EQ(through, bytes);
}

TEST_F(System_Text_File_Output_Test, Devices_Are_Written_Straight_Through_And_Failures_Named) {
    EXPECT_TRUE(output_.Write_Text_File("/dev/null", Sample)) << "/dev/null";
    // Every write to /dev/full fails with ENOSPC, so this shows the full-disk message coming from
    // a real system error and not from the simulation.
    const Status full = output_.Write_Text_File("/dev/full", Sample);
    EXPECT_FALSE(full);
    EXPECT_EQ(full.message(), "Cannot write the sprite file \"/dev/full\": the disk is full (no "
                              "space is left on the device).");
    // A link to a device is followed to it, and stays a link.
    std::filesystem::create_symlink("/dev/null", Path("null.Sprite"));
    EXPECT_TRUE(output_.Write_Text_File(Path("null.Sprite"), Sample));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("null.Sprite")));
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"null.Sprite"});
}

TEST_F(System_Text_File_Output_Test, A_Pipe_Whose_Reader_Has_Gone_Fails_With_That_Reason) {
    // SIGPIPE at its default would end the program without a word; the programs ignore it.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // With the only read end closed in advance, the first write to the pipe raises SIGPIPE or,
    // when that is ignored, fails with EPIPE.
    close(ends[0]);
    const std::string path = "/dev/fd/" + std::to_string(ends[1]);
    // The child inherits the open descriptor under the same number, so the path made in the parent
    // holds there too. The signal set-up affects the whole process and therefore stays in the
    // child.
    const bool refused = In_Child(
        [] { Prepare_Signals_For_File_Output(); },
        [&] {
            const Status written = System_Text_File_Output().Write_Text_File(path, Sample);
            return !written && written.message().find("the program reading from the "
                                                      "pipe has ended") != std::string::npos;
        });
    close(ends[1]);
    EXPECT_TRUE(refused);
}

TEST_F(System_Text_File_Output_Test, Standard_Output_Is_Written_Through_Its_Descriptor) {
    EXPECT_EQ(Stream_Descriptor_Of("-"), 1);
    EXPECT_EQ(Stream_Descriptor_Of("/dev/stdout"), 1);
    EXPECT_EQ(Stream_Descriptor_Of("/dev/stderr"), 2);
    EXPECT_EQ(Stream_Descriptor_Of("/dev/fd/7"), 7);
    EXPECT_EQ(Stream_Descriptor_Of("/proc/self/fd/12"), 12);
    // Near misses that must give -1: no number, a letter for the number, something after the
    // number, a device that is not a descriptor, and names that merely contain a dash.
    for (const char* other : {"/dev/fd/", "/dev/fd/x", "/dev/fd/1/a", "--", "/dev/null", "a-"})
        EXPECT_EQ(Stream_Descriptor_Of(other), -1) << other;

    // "-" in a child whose standard output is a file: the bytes land at its place, after
    // what was there (as the shell's >> asks), never replacing it.
    const std::string log = Path("log.txt");
    Write_Bytes(log, "earlier\n");
    const bool written = In_Child(
        [&] {
            // O_APPEND places each write at the end of the file. Without it the descriptor would
            // start at offset 0 and overwrite the earlier line.
            const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(2);
        },
        [&] { return System_Text_File_Output().Write_Text_File("-", Sample).ok(); });
    EXPECT_TRUE(written);
    EXPECT_EQ(Read_Bytes(log), "earlier\n" + Sample);
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"log.txt"});

    // Closing descriptor 1 in the child leaves the test program's own output alone. The message is
    // compared there because just a yes or no comes back.
    const bool closed = In_Child([] { close(1); },
                                 [&] {
                                     const Status refused =
                                         System_Text_File_Output().Write_Text_File("-", Sample);
                                     return refused.message() ==
                                            "Cannot write the sprite file to standard output: it "
                                            "is not open for writing.";
                                 });
    EXPECT_TRUE(closed);
}

TEST_F(System_Text_File_Output_Test, Names_Up_To_The_System_Limit_Are_Written) {
    // The usual temporary name adds 8 bytes to the file's; near the limit a shorter one is
    // used.
    for (const std::size_t length : {std::size_t(240), std::size_t(248), std::size_t(NAME_MAX)}) {
        // A folder for each length keeps the listing down to the one name. With eight bytes added,
        // 240 gives 248, which fits a limit of 255, while 248 gives 256, which does not.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The ending .Sprite has 7 characters, so a length of 240 is made of 233 times n and the
        // ending.
        const std::string name = std::string(length - 7, 'n') + ".Sprite";
        const std::string path = folder.path().toStdString() + "/" + name;
        Write_Bytes(path, "earlier");
        const Status written = output_.Write_Text_File(path, Sample);
        ASSERT_TRUE(written) << length << ": " << written.message();
        EXPECT_EQ(Read_Bytes(path), Sample);
        EXPECT_EQ(Names_In(folder.path().toStdString()), std::vector<std::string>{name});
    }
}

TEST_F(System_Text_File_Output_Test, A_Folder_That_May_Not_Be_Opened_Is_Named) {
    // Root opens every folder, so the write is tried as the unprivileged user.
    const std::string closed = Path("closed");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("closed"));
    // The inner folder has to be made before the outer one loses its search permission. The
    // message must then name the outer folder, where the path stops, and not the inner one.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("closed/inner"));
    ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0666), 0); // read and write, but no search
    const std::string path = closed + "/inner/ship.Sprite";
    std::string message;
    // In_Child returns just a yes or no, so the text of the message comes back through a pipe.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const bool refused = In_Child(
        [&] {
            close(channel[0]);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
        },
        [&] {
            const std::string said = System_Text_File_Output().Write_Text_File(path, Sample).message();
            // The parent starts to read after the child has ended, so the whole message must fit
            // into the pipe's buffer, as one short sentence does.
            return write(channel[1], said.data(), said.size()) == ssize_t(said.size());
        });
    // The parent's own write end counts as a writer; left open, it would keep Drain from ever
    // seeing the end.
    close(channel[1]);
    message = Drain(channel[0]);
    close(channel[0]);
    chmod(closed.c_str(), 0755);
    EXPECT_TRUE(refused);
    EXPECT_EQ(message, "Cannot write the sprite file \"" + path +
                           "\": there is no permission to open the folder \"" + closed + "\".");
}

TEST_F(System_Text_File_Output_Test, A_Symbolic_Link_Is_Followed_And_Stays_A_Link) {
    const std::string real = Path("real.Sprite");
    const std::string link = Path("ship.Sprite");
    Write_Bytes(real, "earlier\r\n");
    // The target is relative and so is looked up from the link's folder. Moving a new file onto
    // the link's name would turn the link into a regular file and leave the real one unchanged.
    std::filesystem::create_symlink("real.Sprite", link);
    ASSERT_TRUE(output_.Write_Text_File(link, Sample));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read_Bytes(real), Sample);
    EXPECT_EQ(Names_In(Folder()), (std::vector<std::string>{"real.Sprite", "ship.Sprite"}));
}

TEST_F(System_Text_File_Output_Test, Keeps_The_Earlier_Files_Permissions_And_Gives_New_Files_The_Usual_Ones) {
    const std::string path = Path("ship.Sprite");
    Write_Bytes(path, "earlier\r\n");
    // 0640 differs from the 0644 a new file gets under the usual mask, so a replacement that did
    // not take over the earlier permissions would show.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(output_.Write_Text_File(path, Sample));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // The mask applies to the whole process, so it is put back before the first check that can
    // leave the test. A new file gets 0666 without the bits of 022, which is 0644.
    const mode_t mask = umask(022);
    const bool fresh = output_.Write_Text_File(Path("new.Sprite"), Sample).ok();
    umask(mask);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(stat(Path("new.Sprite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// make_path prepares the obstacle in the folder it is given and returns the path to write to;
// reason is a part of the message, not the whole of it.
struct Refusal_Case {
    const char* name;
    std::function<std::string(const std::string& folder)> make_path;
    const char* reason;
};

TEST_F(System_Text_File_Output_Test, Refusals_Say_What_Happened) {
    const std::vector<Refusal_Case> cases = {
        {"name over the system's limit",
         [](const std::string& folder) { return folder + "/" + std::string(NAME_MAX + 1, 'n'); },
         "the name is too long"},
        {"symbolic-link loop",
         [](const std::string& folder) {
             // A symbolic link can be made before its target exists, so the two can point at each
             // other.
             std::filesystem::create_symlink("loop-b", folder + "/loop-a");
             std::filesystem::create_symlink("loop-a", folder + "/loop-b");
             return folder + "/loop-a";
         },
         "too many levels of symbolic links"},
        {"link to nothing",
         [](const std::string& folder) {
             std::filesystem::create_symlink("nowhere", folder + "/dangling.Sprite");
             return folder + "/dangling.Sprite";
         },
         "symbolic link to a file that does not exist"},
        {"a file used as a folder",
         [](const std::string& folder) {
             Write_Bytes(folder + "/ship.bmp", "BM");
             return folder + "/ship.bmp/ship.Sprite";
         },
         "not a folder"},
    };
    for (const Refusal_Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::string path = c.make_path(folder.path().toStdString());
        // Taken after make_path has run, so the links and files it made count as present, and any
        // later difference comes from the refused write.
        const auto before = Names_In(folder.path().toStdString());
        const Status written = output_.Write_Text_File(path, Sample);
        EXPECT_FALSE(written) << c.name;
        EXPECT_NE(written.message().find(path), std::string::npos) << written.message();
        EXPECT_NE(written.message().find(c.reason), std::string::npos)
            << c.name << ": " << written.message();
        EXPECT_EQ(Names_In(folder.path().toStdString()), before) << c.name;
    }
}

TEST_F(System_Text_File_Output_Test, Same_File_Sees_Through_Spellings_And_Links) {
    Write_Bytes(Path("ship.bmp"), "BM");
    // Holds the same bytes as the picture, so a comparison by content would wrongly call them one
    // file.
    Write_Bytes(Path("other.bmp"), "BM");
    // The system looks up each part of a path, so the folder must exist for sub/.. to lead back.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    std::filesystem::create_symlink("ship.bmp", Path("ship.Sprite"));
    const std::string picture = Path("ship.bmp");
    EXPECT_TRUE(output_.Same_File(picture, picture));
    EXPECT_TRUE(output_.Same_File(Path("sub/../ship.bmp"), picture));
    EXPECT_TRUE(output_.Same_File(Path("ship.Sprite"), picture));
    EXPECT_FALSE(output_.Same_File(Path("other.bmp"), picture));
    EXPECT_FALSE(output_.Same_File(Path("missing.Sprite"), picture));
}

} // namespace
