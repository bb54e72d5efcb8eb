#pragma once

#include <QString>

//! Copies the run's log file to target, replacing what is there; false when either file
//! cannot be opened or a read or write fails (a partial copy is then removed). The copy is
//! for the front end to collect and is not synced: the log itself stays in its folder.
bool copyLogFile(const QString& source, const QString& target);
