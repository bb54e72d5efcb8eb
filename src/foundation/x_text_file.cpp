/*
 * Reads and writes delimited text on top of XFile. On writing, WriteField puts separator_ between
 * fields and EndLine ends the line with CR LF, with atLineStart_ keeping a separator off the start
 * of each line. On reading, tokens are taken one byte at a time with ReadChar, and a CR or LF is
 * pushed back with StepBack so SkipToEndOfLine and SkipLineBreaks can consume it and count the
 * line. Quoting uses openQuotes_ and closeQuotes_ as pairs by position, and a separator of 0 is
 * filled in from the first token read.
 */
#include "foundation/x_text_file.h"

#include <cstring>

namespace {

// The '\0' test is needed because strchr also finds the terminator, so without it '\0' would match
// every set.
bool InSet(const char* set, char c) { return set != nullptr && c != '\0' && std::strchr(set, c) != nullptr; }

// Tab, space and everything above, except the byte 255, which old files used as a filler.
bool IsPrintable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == '\t' || (u >= 0x20 && u != 0xFF);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

XTextFile::XTextFile(char separator, const char* openQuotes, const char* closeQuotes, const char* neverQuote,
                     int32_t /*conversion*/)
    : separator_(separator), openQuotes_(openQuotes), closeQuotes_(closeQuotes), neverQuote_(neverQuote) {}

void XTextFile::Open(const XFileSpec& spec, int32_t mode, bool buffered) {
  XFile::Open(spec, mode, buffered);
  atLineStart_ = true;
  lineNumber_ = 0;
}

void XTextFile::WriteField(const XString& text) {
  if (!atLineStart_ && separator_ != '\0') Write(&separator_, 1);
  atLineStart_ = false;
  Write(text);
}

void XTextFile::EndLine() {
  Write("\r\n", 2);
  atLineStart_ = true;
}

bool XTextFile::IsOpeningQuote(char c, char& closing) const {
  if (InSet(neverQuote_.CStr(), c)) return false;
  const int32_t at = openQuotes_.FindChar(c);
  if (c == '\0' || at >= openQuotes_.Length()) return false;
  // The closing quote sits at the same position in closeQuotes_; when closeQuotes_ is shorter, the
  // opening character closes itself.
  closing = at < closeQuotes_.Length() ? closeQuotes_[at] : c;
  return true;
}

bool XTextFile::ReadToken(const char* delimiters, XString& text, char& end) {
  text = XString();
  end = '\0';
  char c;
  if (!ReadChar(c)) return false;
  // Leading spaces are skipped only when space is not a delimiter; with " />" a space ends the
  // token instead.
  if (!InSet(delimiters, ' ')) {
    while (c == ' ') {
      if (!ReadChar(c)) return false;
    }
  }
  end = c;
  // A line end before any token is pushed back and reported through end, so the caller can skip
  // the break and read on.
  if (IsLineEnd(c)) {
    StepBack();
    return false;
  }
  if (InSet(delimiters, c)) return true;

  char closing = '\0';
  bool quoting = IsOpeningQuote(c, closing);
  if (!quoting && IsPrintable(c)) text += c;
  while (ReadChar(c)) {
    end = c;
    if (IsLineEnd(c)) {
      StepBack();
      break;
    }
    if (quoting) {
      // A doubled closing quote just closes and reopens: it yields no quote character.
      if (c == closing) quoting = false;
      else if (IsPrintable(c)) text += c;
      continue;
    }
    if (InSet(delimiters, c)) break;
    if (IsOpeningQuote(c, closing)) {
      quoting = true;
      continue;
    }
    if (IsPrintable(c)) text += c;
  }
  // A separator of 0 is learnt once, from the byte that ended the first token read.
  if (separator_ == '\0') separator_ = end;
  return true;
}

void XTextFile::SkipToEndOfLine() {
  char c;
  while (ReadChar(c)) {
    if (IsLineEnd(c)) {
      StepBack();
      return;
    }
  }
}

void XTextFile::SkipLineBreaks() {
  char c;
  while (ReadChar(c)) {
    if (c == '\n') {
      ++lineNumber_;
    } else if (c == '\r') {
      ++lineNumber_;
      // A CR followed by LF counts as one break; after a lone CR, the next byte is pushed back
      // unread.
      if (ReadChar(c) && c != '\n') StepBack();
    } else {
      StepBack();
      return;
    }
  }
}

bool XTextFile::PeekChar(char& c) {
  if (!ReadChar(c)) return false;
  StepBack();
  return true;
}
