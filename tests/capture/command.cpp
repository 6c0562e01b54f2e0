/*
 * Each command goes through shell(), which sends its two output streams to files in a scratch
 * folder and reads them back; capture_command() and md5_of() only build the command line.
 */
#include "command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string scratch(const std::string& name)
{
    std::string tmpl = testing::TempDir() + "capture-cli-" + name + "-XXXXXX";
    EXPECT_TRUE(mkdtemp(&tmpl[0])) << tmpl;
    return tmpl;
}

command_result shell(const std::string& command)
{
    std::string dir = scratch("io");
    // The newline ends the last command, so the closing brace is recognised without a semicolon;
    // the braces make the redirections cover a whole compound command, such as "cd DIR && ...".
    std::string cmd = "{ " + command + "\n} >'" + dir + "/out' 2>'" + dir + "/err'";
    int status = system(cmd.c_str());
    // -1 means the shell did not exit normally, for example when a signal ended it.
    command_result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir + "/out"), slurp(dir + "/err")};
    fs::remove_all(dir);
    return r;
}

command_result capture_command(const std::vector<std::string>& args, const std::string& env)
{
    std::string cmd = env + " '" CAPTURE_PATH "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    return shell(cmd);
}

std::string md5_of(const std::string& ffmpeg_input, const std::string& options)
{
    command_result r = shell("ffmpeg -v error " + ffmpeg_input + " " + options + " -f md5 -");
    EXPECT_EQ(r.status, 0) << ffmpeg_input << ": " << r.err;
    return r.out;
}
