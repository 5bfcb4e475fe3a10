// Runs the built program in a fresh temporary working folder with piped standard input.
#pragma once
#include <string>
#include <vector>

// Where the program's standard output goes: with standard error into the result's output, or
// into a device that is always full, or nowhere (the stream closed), or into a pipe whose
// reader has gone. Standard error always reaches the output.
enum class StandardOutput { CAPTURED, FULL_DEVICE, CLOSED, BROKEN_PIPE };

struct RunResult {
  std::string output;  // standard output and standard error, in the order written
  int status;          // exit status, or 128 + signal
  bool timedOut;
};

class ProgramRun {
 public:
  ProgramRun();  // makes the working folder
  ~ProgramRun();  // removes it

  // Runs the program with the arguments and the text on standard input, which then ends.
  RunResult Run(const std::vector<std::string>& args, const std::string& input,
                int timeoutSeconds = 60, StandardOutput standardOutput = StandardOutput::CAPTURED);

  // Later runs may write files of at most this many bytes, as under a shell's "ulimit -f": the
  // signal that a write beyond sends keeps its default action, so the program must ignore it
  // itself for the write to fail as on a full disk.
  void LimitFileSize(long bytes) { fileSizeLimit_ = bytes; }

  const std::string& Folder() const { return folder_; }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
  bool Exists(const std::string& name) const;
  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& contents) const;

  // Puts the tests' small rule data (tests/data/init/Build) and the program's script grammar
  // into the working folder, where the program opens them; with a dump, also the "source.zuv"
  // that a first run of the debug runtime writes from that data. Files keep their modification
  // times, so that the dump fits every copy of the data.
  void InstallRuleData(bool withDump = false) const;

 private:
  std::string folder_;
  long fileSizeLimit_ = 0;  // none
};

// Number of times the needle occurs in the text.
int CountOf(const std::string& text, const std::string& needle);
