#include "app/av_config_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

AVConfigReader::Result failure(const QString& text, int level, bool logBeforeProgress) {
  AVConfigReader::Result r;
  r.logText = text;
  r.logLevel = level;
  r.logBeforeProgress = logBeforeProgress;
  return r;
}

bool holdsConfigFile(const QString& folder) {
  const QFileInfo file(folder + QLatin1Char('/') + QLatin1String(AVConfigReader::kFileName));
  return file.isFile() && !file.isSymLink();
}

// True when the elements nest deeper than the limit. A document that does not
// parse is left to the DOM parser, whose message names the fault.
bool nestsTooDeeply(const QByteArray& bytes) {
  QXmlStreamReader reader(bytes);
  int depth = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > AVConfigReader::kMaxDepth) return true;
    if (token == QXmlStreamReader::EndElement) --depth;
  }
  return false;
}

}  // namespace

AVConfigReader::Result AVConfigReader::Locate(const QString& appDataPath, const QString& subfolder) {
  Result r;
  if (holdsConfigFile(appDataPath)) {
    r.ok = true;
    r.path = appDataPath + QLatin1Char('/') + QLatin1String(kFileName);
    return r;
  }
  QDir current(appDataPath);
  while (current.dirName() != QLatin1String("Ambervale")) {
    if (current.isRoot() || !current.cdUp())
      return failure(QStringLiteral("Cannot find AppDataPath: ") + current.path(), 8, false);
  }
  // Sorted by name so that the choice does not depend on the file system's listing order.
  QString lastFolder = current.path();
  for (const QFileInfo& entry : current.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    lastFolder = entry.filePath();
    if (!subfolder.isEmpty()) lastFolder += QLatin1Char('/') + subfolder;
    if (holdsConfigFile(lastFolder)) break;
  }
  r.ok = true;
  r.path = lastFolder + QLatin1Char('/') + QLatin1String(kFileName);
  return r;
}

AVConfigReader::Result AVConfigReader::Load(const QString& path, QDomDocument* document) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
    return failure(QStringLiteral("Could not open: ") + path, 4, false);
  if (file.size() > kMaxBytes)
    return failure(QStringLiteral("The file is too large to be an AVConfig.xml file: ") + path, 4, false);
  // Read up to one byte past the cap, a piece at a time (asking for the whole cap at once
  // would set aside 16 MiB for every file): a file that grows while being read is refused too.
  QByteArray bytes;
  char piece[64 * 1024];
  while (bytes.size() <= kMaxBytes) {
    const qint64 got = file.read(piece, std::min<qint64>(sizeof piece, kMaxBytes + 1 - bytes.size()));
    if (got <= 0) break;
    bytes.append(piece, static_cast<qsizetype>(got));
  }
  if (bytes.size() > kMaxBytes)
    return failure(QStringLiteral("The file is too large to be an AVConfig.xml file: ") + path, 4, false);
  if (nestsTooDeeply(bytes))
    return failure(QStringLiteral("The file nests its elements too deeply to be an AVConfig.xml file: ") + path, 4,
                   false);

  *document = QDomDocument(QStringLiteral("avconfig"));
  QString error;
  int line = 0;
  int column = 0;
  if (!document->setContent(bytes, true, &error, &line, &column)) {
    return failure(QStringLiteral("XML parse error at line %1, column %2: %3").arg(line).arg(column).arg(error), 8,
                   true);
  }
  const QDomElement root = document->documentElement();
  if (root.isNull() || root.tagName() != QLatin1String("AVSchoolConfFile"))
    return failure(QStringLiteral("The file is not a valid AVConfig.xml file.  May be empty."), 8, true);
  Result r;
  r.ok = true;
  r.path = path;
  return r;
}
