#pragma once

#include <QList>
#include <QString>

//! The findings of `check`, the pre-flight report read before a school's first night.
//! Each finding is one line for a person (or one object for a monitoring system); the
//! report decides the exit code: a run would succeed only without a problem.
class CheckReport {
 public:
  //! How a finding bears on the next run.
  enum class Status { kOk, kWarning, kProblem };

  //! One thing looked at: the area it belongs to ("data source", "import folder" ...),
  //! its status and a sentence that names the cause.
  struct Finding {
    QString area;
    Status status;
    QString text;
  };

  //! Adds a finding; text should name what was looked at and, for a warning or a
  //! problem, the cause and what to change. Line ends and tabs in text become spaces,
  //! so that every finding is one line; the text is otherwise shown as given.
  void Add(const QString& area, Status status, const QString& text);
  void Ok(const QString& area, const QString& text) { Add(area, Status::kOk, text); }
  void Warning(const QString& area, const QString& text) { Add(area, Status::kWarning, text); }
  void Problem(const QString& area, const QString& text) { Add(area, Status::kProblem, text); }

  //! The findings in the order they were added.
  const QList<Finding>& Findings() const { return findings_; }
  //! How many findings have status.
  int Count(Status status) const;
  //! 0 when no finding is a problem, else 1.
  int ExitCode() const { return Count(Status::kProblem) > 0 ? 1 : 0; }

  //! "ok", "warning" or "problem".
  static QString StatusWord(Status status);
  //! One line per finding, "ok       area: text", the status word padded to nine
  //! characters so the areas line up, then "N ok, N warnings, N problems"; LF line ends.
  QString PlainText() const;
  //! {"findings":[{"area","status","text"}...],"ok":N,"warnings":N,"problems":N,"exit":0|1},
  //! compact, one line ending in LF.
  QString Json() const;

 private:
  QList<Finding> findings_;
};
