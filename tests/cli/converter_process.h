#pragma once

// The real tavimo-sprite run in a child process of the test's, for the end-to-end tests: its
// arguments as raw bytes, its standard output and error captured in files, limits, signals,
// the user and the environment set as each test needs.

#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct Run_Result {
    int exit_code = -1;
    std::string out;
    std::string err;
    long peak_resident_kib = 0; // the child's largest resident size (ru_maxrss)
};

inline std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a run of the converter is set up beyond its arguments.
struct Run_Setup {
    long file_size_limit = -1;           // RLIMIT_FSIZE in bytes, SIGXFSZ left at its default
    long address_space_limit = -1;       // RLIMIT_AS in bytes
    std::string standard_output;         // a file or device for standard output; empty captures it
    int standard_output_descriptor = -1; // or an open descriptor of the test's, such as a pipe
    bool hangup_ignored = false;         // started as under nohup
    bool as_nobody = false;              // runs as the unprivileged user (the tests run as root)
    std::string program = TAVIMO_SPRITE_EXE;                      // the converter's binary
    std::vector<std::pair<std::string, std::string>> environment; // variables added
};

// Starts the converter with arguments as raw bytes in `folder`; the child's standard output
// and error go to the given files.
inline pid_t Start_Converter(const std::string& folder, const std::vector<std::string>& arguments,
                             const Run_Setup& setup, const std::string& out_path,
                             const std::string& err_path) {
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()))
            _exit(127);
        if (setup.standard_output_descriptor >= 0 && dup2(setup.standard_output_descriptor, 1) < 0)
            _exit(127);
        if (setup.file_size_limit >= 0) {
            const rlimit limit{rlim_t(setup.file_size_limit), rlim_t(setup.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        if (setup.address_space_limit >= 0) {
            const rlimit limit{rlim_t(setup.address_space_limit),
                               rlim_t(setup.address_space_limit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(127);
        }
        if (setup.as_nobody && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(127);
        // A reproducible build's time would change line 3 of every file.
        unsetenv("SOURCE_DATE_EPOCH");
        for (const auto& [name, value] : setup.environment)
            setenv(name.c_str(), value.c_str(), 1);
        // The signals at their defaults and let through, whatever the test runner left them
        // at; no core file from the signals that would leave one in the folder.
        for (const int signal_number : {SIGXFSZ, SIGPIPE, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
                                        SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP})
            std::signal(signal_number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (setup.hangup_ignored)
            std::signal(SIGHUP, SIG_IGN);
        alarm(60);
        std::vector<char*> argv{const_cast<char*>(setup.program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(setup.program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Runs the converter with arguments as raw bytes (names that are no valid text included).
// Standard output and error go to files outside the folder, so the folder holds only what the
// converter made. A run that hangs is ended.
inline Run_Result Run_Converter_With(const std::string& folder,
                                     const std::vector<std::string>& arguments,
                                     const Run_Setup& setup) {
    QTemporaryDir capture;
    const std::string out_path = setup.standard_output.empty()
                                     ? capture.filePath("out").toStdString()
                                     : setup.standard_output;
    const std::string err_path = capture.filePath("err").toStdString();
    Run_Setup run = setup;
    if (setup.as_nobody) {
        chmod(capture.path().toLocal8Bit().constData(), 0777);
        // The build folder may lie where the unprivileged user cannot reach (under /root), so
        // that user runs a copy of the converter from the capture folder.
        run.program = capture.filePath("tavimo-sprite").toStdString();
        std::filesystem::copy_file(setup.program, run.program);
        chmod(run.program.c_str(), 0755);
    }
    const pid_t child = Start_Converter(folder, arguments, run, out_path, err_path);
    Run_Result result;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        result.err = "tavimo-sprite did not finish normally";
        return result;
    }
    result.exit_code = WEXITSTATUS(status);
    result.peak_resident_kib = usage.ru_maxrss;
    if (setup.standard_output.empty())
        result.out = Read_File(out_path);
    result.err = Read_File(err_path);
    return result;
}
