#pragma once

#include <QString>
#include <QStringList>

//! The SQL statements a run sent to the SIS database, in the order it sent them, read from
//! the level-9 entries of its log file: the queries it ran for its tables and look-ups and
//! the existence queries (a trial query that failed included). The log keeps each level-9
//! entry as "proprietary:" and the Base64 of the whole line. Statements spanning several
//! lines are not expected and are refused: an empty list and the reason in error.
QStringList SentStatements(const QString& logFile, QString* error);
