/*
 * Copies a file into a replaced target in 64 KiB chunks, deleting the target when any later step
 * fails.
 */
#include "app/log_copy.h"

#include <QFile>

bool copyLogFile(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QFile out(target);
  if (out.exists() && !out.remove()) return false;
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  constexpr qint64 kChunk = 64 * 1024;
  bool ok = true;
  for (QByteArray chunk = in.read(kChunk); ok && !chunk.isEmpty(); chunk = in.read(kChunk)) {
    ok = out.write(chunk) == chunk.size();
  }
  // An empty read ends the loop both at end of file and on a read error; in.error() tells these
  // apart.
  ok = ok && in.error() == QFileDevice::NoError && out.flush();
  out.close();
  if (!ok) out.remove();
  return ok;
}
