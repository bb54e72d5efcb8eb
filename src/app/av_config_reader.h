#pragma once

#include <QDomDocument>
#include <QString>

//! Finds and reads the importer's configuration file AVConfig.xml. Reading is
//! capped and nesting depth is checked before the document is built, so a huge,
//! truncated or hostile file ends in a failure text, never in a crash or a hang.
class AVConfigReader {
 public:
  //! The file name searched for.
  static constexpr const char* kFileName = "AVConfig.xml";
  //! Files larger than this are refused (the importer's own files are a few KB).
  static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
  //! Deeper element nesting is refused: the document tree is freed recursively.
  static constexpr int kMaxDepth = 256;

  //! Outcome of a search or a read.
  struct Result {
    bool ok = false;
    QString path;     //!< the file found (Locate) or read (Load)
    QString logText;  //!< what to log on failure
    int logLevel = 8;
    //! True when the failure is reported before the empty progress pair is started.
    bool logBeforeProgress = true;
  };

  //! Searches from appDataPath: the file itself when it is a regular file there;
  //! otherwise climbs to the folder named "Ambervale" and takes the first subfolder
  //! (by name, then `subfolder` below it when not empty) that holds the file; when
  //! none does, the path in the last folder entered. Fails when no "Ambervale"
  //! folder is found on the way to the root.
  static Result Locate(const QString& appDataPath, const QString& subfolder);

  //! Reads and parses path into document (namespace processing on). Fails for a file
  //! that cannot be opened, is too large, nests too deeply, does not parse, or whose
  //! root element is not "AVSchoolConfFile".
  static Result Load(const QString& path, QDomDocument* document);
};
