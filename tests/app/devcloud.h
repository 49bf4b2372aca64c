// The local cloud service program (tallowin-devcloud) for a test: started with its state
// in a folder of the test, its port read from the file it writes once it answers, ended by
// its id when the test is done. The program's path comes in ZORV_DEVCLOUD_PROGRAM.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace zorv_test {

class DevCloud {
public:
    explicit DevCloud(std::filesystem::path const& folder) {
        auto const program = std::string(std::getenv("ZORV_DEVCLOUD_PROGRAM"));
        auto const state = (folder / "state").string();
        auto const port_file = (folder / "port").string();
        std::vector<std::string> args{program, "--state", state, "--port-file", port_file};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        // Waits for the service to say its port (written whole, once it answers).
        for (int i = 0; m_pid && i < 2000 && !std::filesystem::exists(port_file); ++i)
            ::usleep(10000);
        std::ifstream in(port_file);
        std::string port;
        in >> port;
        if (!port.empty())
            address = "http://127.0.0.1:" + port;
    }
    ~DevCloud() {
        if (m_pid) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    std::string address;

private:
    pid_t m_pid = 0;
};

}
