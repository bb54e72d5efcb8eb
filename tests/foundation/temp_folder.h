#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

//! A fresh folder per test, removed afterwards, with helpers to name, write and read files in it.
class TempFolder : public ::testing::Test {
 protected:
  //! Absolute path of relative inside the folder (relative may end in "/").
  XString PathOf(const char* relative) const { return XString::FromQString(dir_.path()) + "/" + relative; }
  XFileSpec SpecOf(const char* relative) const { return XFileSpec(PathOf(relative)); }
  void WriteBytes(const char* relative, const QByteArray& bytes) const {
    QFile file(PathOf(relative).ToQString());
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadBytes(const char* relative) const {
    QFile file(PathOf(relative).ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir_;
};
