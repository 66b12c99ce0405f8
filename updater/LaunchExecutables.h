#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace ovu {

// Splits a command line: blanks separate, double quotes group (and are dropped).
QStringList SplitCommandLine(const QString& commandLine);

// Starts `program` with `arguments`, without a shell. With `wait`, returns once it has
// ended, running `processEvents` meanwhile; its output goes where ours goes. False when
// the program cannot be started.
bool LaunchAndWait(const QString& program, const QStringList& arguments, bool wait,
                   const std::function<void()>& processEvents);

}  // namespace ovu
