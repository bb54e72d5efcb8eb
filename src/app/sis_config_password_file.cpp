// Passwords read from files named on the command line.
#include "app/password_file.h"
#include "app/sis_config.h"

void SISConfig::addPasswordFileOption(const QString& fileKey, const QString& passwordKey) {
  optionNames_.append(fileKey);
  passwordFiles_.insert(fileKey, passwordKey);
}

// Fills each password named by a file option. A password given both ways is refused
// rather than one silently winning: a scheduled run must not log in with a value
// left over on a command line. Answers 0, or 1 after an error line.
int SISConfig::readPasswordFiles() {
  const QString errorKey = QStringLiteral("Password File Error");
  for (auto it = passwordFiles_.cbegin(); it != passwordFiles_.cend(); ++it) {
    const QString& fileKey = it.key();
    const QString& passwordKey = it.value();
    const QString path = values.value(fileKey);
    if (path.isEmpty()) continue;

    QStringList rivals{passwordKey};
    if (const AppParam* record = findParam(passwordKey); record != nullptr && record->paramkey != passwordKey)
      rivals << record->paramkey;
    QStringList given;
    for (const QString& key : rivals)
      if (!values.value(key).isEmpty()) given << QStringLiteral("--") + key;
    if (!given.isEmpty()) {
      emit writeError(errorKey, QStringLiteral("--") + fileKey + QStringLiteral(" cannot be combined with ") +
                                    given.join(QStringLiteral(" or ")) +
                                    QStringLiteral("; give the password one way only."));
      return 1;
    }

    QString password;
    QString error;
    if (!PasswordFile::TryRead(path, &password, &error)) {
      emit writeError(errorKey, error);
      return 1;
    }
    registerPassword(passwordKey, password);
    values.insert(passwordKey, password);
    logEntry(8, QStringLiteral("Password read from ") + path, QStringLiteral("SISConfig::readPasswordFiles"));
  }
  return 0;
}
