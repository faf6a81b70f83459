// Runs the built pzn program and gives back what it wrote; every test gets
// a scratch directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace pzn::tools_test {

namespace fs = std::filesystem;

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, just as an empty file does.
inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Makes one shell word of any argument. A single quote closes the quoting, adds an escaped quote
// and reopens it: it's becomes 'it'\''s'.
inline std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline nlohmann::json ReadJson(const fs::path& path) {
  return nlohmann::json::parse(ReadText(path));
}

inline const std::string kDemoProfile = PZN_DEMO_PROFILE;

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps concurrent runs apart, the suite and test name the tests within one
    // run.
    dir_ = fs::temp_directory_path() / ("pzn_tools_test_" + std::to_string(getpid())) / name;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A failed test leaves its folder behind for inspection.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Each call overwrites stdout.txt and stderr.txt in the scratch folder; earlier results stay
  // valid because they hold the text itself.
  ToolResult Run(const std::vector<std::string>& args) const {
    std::string command = Quote(PZN_TOOL);
    for (const std::string& a : args) {
      command += ' ';
      command += Quote(a);
    }
    const fs::path out = dir_ / "stdout.txt";
    const fs::path err = dir_ / "stderr.txt";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(command.c_str());
    ToolResult r;
    // std::system returns a wait status, which must be unpacked; without a normal exit the code is
    // -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }

  // A copy of the demo profile that a test may damage.
  fs::path CopyOfDemoProfile(const std::string& name) const {
    const fs::path copy = dir_ / name;
    fs::copy(kDemoProfile, copy, fs::copy_options::recursive);
    return copy;
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  fs::path dir_;
};

// One line on stderr, naming what went wrong.
inline bool IsOneLineError(const ToolResult& r) {
  // The first newline must be the last character, which rules out a second line. The emptiness
  // test has to come first: for an empty string size() - 1 wraps to npos, which is also what find
  // returns, and the comparison would hold.
  return r.exitCode != 0 && !r.err.empty() && r.err.find('\n') == r.err.size() - 1 &&
         r.err.rfind("pzn: ", 0) == 0;
}

}  // namespace pzn::tools_test
