#pragma once

#include <unistd.h>

#include <QByteArray>
#include <cstdio>
#include <ostream>

//! Shows byte expectations as readable text in failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  *os << '"' << bytes.toStdString() << '"';
}

namespace ilvane::test {

//! Catches what the process writes to standard output and standard error (the
//! real file descriptors, so the code under test writes exactly as in the bridge)
//! between construction and Finish(); the streams are restored on Finish() or
//! destruction.
class StdCapture {
 public:
  StdCapture() : out_(1), err_(2) {}

  //! Stops catching and fills out and err with the bytes written.
  void Finish() {
    out = out_.Finish();
    err = err_.Finish();
  }

  QByteArray out;
  QByteArray err;

 private:
  class Redirect {
   public:
    explicit Redirect(int fd) : fd_(fd), file_(std::tmpfile()) {
      std::fflush(nullptr);
      saved_ = dup(fd_);
      dup2(fileno(file_), fd_);
    }
    ~Redirect() { Finish(); }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

    QByteArray Finish() {
      if (saved_ < 0) return {};
      std::fflush(nullptr);
      dup2(saved_, fd_);
      close(saved_);
      saved_ = -1;
      QByteArray bytes;
      std::rewind(file_);
      char buffer[4096];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
      std::fclose(file_);
      return bytes;
    }

   private:
    int fd_;
    std::FILE* file_;
    int saved_ = -1;
  };

  Redirect out_;
  Redirect err_;
};

}  // namespace ilvane::test
