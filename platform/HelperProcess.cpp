/*
 * Starts one helper program joined to this process by a sequenced-packet socket, and stops it by
 * killing and reaping it; start and stop share the pid and socket fields, and start stops any
 * earlier helper first. The other functions turn an errno into text, check a descriptor's seals
 * and size, and build a path beside this program's executable.
 */
#include "platform/HelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace helperprocess {

bool Process::start(const QString& program, const QString& role, QString* why) {
  stop();
  const QByteArray exe = QFile::encodeName(program);
  if (::access(exe.constData(), X_OK) != 0) {
    *why = QStringLiteral("%1 %2 cannot be run (%3)").arg(role, program, systemError(errno));
    return false;
  }
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
    *why = QStringLiteral("no socket for %1 (%2)").arg(role, systemError(errno));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The child gets its socket end as descriptor 3; dup2 leaves that copy without close-on-exec, so
  // it survives the exec while everything from 4 up is closed.
  posix_spawn_file_actions_adddup2(&actions, sv[1], 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Nothing is blocked and every signal is at its default in the child, whatever the parent set.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>(exe.constData()), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, exe.constData(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(sv[1]);
  if (rc != 0) {
    ::close(sv[0]);
    *why = QStringLiteral("%1 %2 cannot be started (%3)").arg(role, program, systemError(rc));
    return false;
  }
  pid_ = pid;
  sock_ = sv[0];
  return true;
}

QString Process::stop(int* signal) {
  if (signal) *signal = 0;
  if (sock_ >= 0) ::close(sock_);
  sock_ = -1;
  if (pid_ <= 0) return {};
  ::kill(pid_, SIGKILL);
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  pid_ = 0;
  if (r <= 0) return {};
  if (WIFSIGNALED(status) && signal) *signal = WTERMSIG(status);
  // A death by SIGKILL, the kill above, reports nothing; another signal gives "signal N, name" and
  // a normal end gives "exit code N".
  if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
    const char* name = ::strsignal(WTERMSIG(status));
    return QStringLiteral("signal %1%2").arg(WTERMSIG(status)).arg(name ? QStringLiteral(", ") + QString::fromLocal8Bit(name) : QString());
  }
  if (WIFEXITED(status)) return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
  return {};
}

QString systemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

bool sealedAsSaid(int fd, uint64_t size, int seals) {
  struct stat st {};
  const int has = ::fcntl(fd, F_GET_SEALS);
  // True only when every requested seal bit is set and the size matches exactly.
  return ::fstat(fd, &st) == 0 && has >= 0 && (has & seals) == seals && st.st_size >= 0 &&
         static_cast<uint64_t>(st.st_size) == size;
}

QString besideProgram(const QString& name) {
  const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  return QFileInfo(self).absolutePath() + u'/' + name;
}

}  // namespace helperprocess
