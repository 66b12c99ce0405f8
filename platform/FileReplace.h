#pragma once
// The one way this program replaces a file, the user's or its own. (The updater, which
// shares no code with the program, keeps a copy: updater/FileReplace.h.)
//
// The new content goes into a new file beside the target, which is flushed to the disk,
// given the target's mode and owner, and renamed over it; the folder is flushed last. A
// symbolic link is followed: the file it names is the one replaced. A target that is not
// a plain file, or that may not be written (a read-only file stays read-only, even for
// the administrator), is refused. On any failure the target is as it was and the new
// file is gone.
//
// A failure is told as the path the caller gave and the system's reason:
// "/home/jean/photo.jpg: No space left on device".
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

namespace filereplace {

// Writes the new content into `out`: the new file, open for reading and writing and
// empty (its name, out.fileName(), may be handed to a writer that opens it itself).
// False, with `why` set to the reason when it knows one, stops the replace.
using Fill = std::function<bool(QFile& out, QString* why)>;

bool replace(const QString& target, const Fill& fill, QString* error = nullptr);
bool write(const QString& target, const QByteArray& data, QString* error = nullptr);
// The source's bytes over the target (the source's own mode is not taken).
bool copy(const QString& source, const QString& target, QString* error = nullptr);

}  // namespace filereplace
