#pragma once

#include <QString>
#include <QStringList>

//! One registered parameter: what the front end shows for it, which keys must be
//! filled before its list values can be loaded, and its fixed entries.
class AppParam {
 public:
  //! A record with the given texts; requiredKeys holds only the empty key, which always passes.
  AppParam(const QString& key, const QString& name, const QString& groupName, const QString& typeWord,
           const QString& helpText, const QString& defaultText);

  //! Adds a key that must have a non-empty value before the list values are written;
  //! a key already present is not added twice.
  void addRequiredKey(const QString& key);

  QString paramkey;      //!< option name and key in the values map
  QString paramname;     //!< label shown by the front end
  QString group;         //!< name of the group holding the record
  QString type;          //!< type word ("edit", "password", "folder", ...)
  QString help;          //!< help text shown by the front end
  QString defaultValue;  //!< default shown by the front end
  QStringList requiredKeys;  //!< in the order added, starting with the empty key
  //! Fixed entries: extensions for "file", entries for "number", start, end and default for "date".
  QStringList values;
};
