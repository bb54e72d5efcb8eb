#pragma once

#include <QObject>

#include "log/log_manager.h"
#include "messages/sis_message_writer.h"

// Wiring of the reporting signals. A sender declares the signals with the names
// and arguments the slots of SISMessageWriter mirror (writeProgress ->
// outProgress ...), each declared once (defaults as default arguments, not as
// overloads), and all connections are direct so a line is written before the
// emit returns.

//! Connects the export engine's signals: writeLog to log's slot, the rest to
//! writer. The engine has no writeTree, writeHidden, writeStatus, writeManage or
//! writeSettingIncrementGrouping connection. Null log or writer skips that side.
template <typename Sender>
void ConnectTaskSignals(Sender* sender, SISMessageWriter* writer, LogManager* log) {
  if (log) QObject::connect(sender, &Sender::writeLog, log, &LogManager::log, Qt::DirectConnection);
  if (!writer) return;
  using W = SISMessageWriter;
  const auto direct = Qt::DirectConnection;
  QObject::connect(sender, &Sender::writeVersion, writer, &W::outVersion, direct);
  QObject::connect(sender, &Sender::writeParams, writer, &W::outParams, direct);
  QObject::connect(sender, &Sender::writeHiddenParam, writer, &W::outHiddenParam, direct);
  QObject::connect(sender, &Sender::writeList, writer, &W::outList, direct);
  QObject::connect(sender, &Sender::writeFile, writer, &W::outFile, direct);
  QObject::connect(sender, &Sender::writeNumber, writer, &W::outNumber, direct);
  QObject::connect(sender, &Sender::writeDate, writer, &W::outDate, direct);
  QObject::connect(sender, &Sender::writeTest, writer, &W::outTest, direct);
  QObject::connect(sender, &Sender::writeProgress, writer, &W::outProgress, direct);
  QObject::connect(sender, &Sender::writeProgressIncrement, writer, &W::outProgress_increment, direct);
  QObject::connect(sender, &Sender::writeProgressWarning, writer, &W::outProgress_warning, direct);
  QObject::connect(sender, &Sender::writeSetting, writer, &W::outSetting, direct);
  QObject::connect(
      sender, &Sender::writeSettingIncrement, writer,
      qOverload<const QString&, const QString&, const QString&, const QString&>(&W::outSetting_increment),
      direct);
  QObject::connect(sender, &Sender::writeWarning, writer, &W::outWarning, direct);
  QObject::connect(sender, &Sender::writeMissing, writer, &W::outMissing, direct);
  QObject::connect(sender, &Sender::writeError, writer, &W::outError, direct);
  QObject::connect(sender, &Sender::clearMessages, writer, &W::clearMessages, direct);
}

//! Connects the application object's signals: everything the engine connects,
//! plus writeTree, writeHidden, writeStatus, writeManage and
//! writeSettingIncrementGrouping.
template <typename Sender>
void ConnectAppSignals(Sender* sender, SISMessageWriter* writer, LogManager* log) {
  ConnectTaskSignals(sender, writer, log);
  if (!writer) return;
  using W = SISMessageWriter;
  const auto direct = Qt::DirectConnection;
  QObject::connect(sender, &Sender::writeTree, writer, &W::outTree, direct);
  QObject::connect(sender, &Sender::writeHidden, writer, &W::outHidden, direct);
  QObject::connect(sender, &Sender::writeStatus, writer, &W::outStatus, direct);
  QObject::connect(sender, &Sender::writeManage, writer, &W::outManage, direct);
  QObject::connect(sender, &Sender::writeSettingIncrementGrouping, writer,
                   qOverload<const QString&, const QString&, const QString&, const QString&, const QString&>(
                       &W::outSetting_increment),
                   direct);
}
