#pragma once
// The program's side of one of our helper programs (the decoder, the scanning helper):
// each runs in a process of its own, so that a library that crashes or hangs in it ends
// the helper, never the program. The helper gets a socket (SOCK_SEQPACKET) as descriptor
// 3, standard input from /dev/null, no other descriptor of the program, every signal at
// its default and none blocked, and the program's environment as it is now.
#include <sys/types.h>

#include <cstdint>

#include <QString>

namespace helperprocess {

class Process {
 public:
  Process() = default;
  ~Process() { stop(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int socket() const { return sock_; }

  // Starts `program`; false with the reason in `why`, which names it as `role` ("the
  // decoder").
  bool start(const QString& program, const QString& role, QString* why);

  // Ends the helper for good (killed, if it still runs), closes its socket and reaps it;
  // says how it had ended by itself, if it had ("signal 11, Segmentation fault", "exit
  // code 3"). `signal`, when given, the signal that had ended it (0: none).
  QString stop(int* signal = nullptr);

 private:
  pid_t pid_ = 0;
  int sock_ = -1;
};

// The program `name` in the running program's folder, where our helpers are installed.
QString besideProgram(const QString& name);

// A memory file a helper handed over: of the size it said, and sealed with `seals` at
// least (against shrinking, at the least, which would make the program's mapping fault).
bool sealedAsSaid(int fd, uint64_t size, int seals);

// The system's text for an error number.
QString systemError(int e);

}  // namespace helperprocess
