#pragma once

#include <cstdint>

#include "foundation/x_file.h"
#include "foundation/x_string.h"

//! A delimited text file: the writer of the tab-separated table files and the token reader
//! under the XML reader. Fields are written as they are, without quoting; lines end in CR LF.
class XTextFile : public XFile {
 public:
  //! separator: written between fields (0 on reading: taken from the first token's end);
  //! openQuotes/closeQuotes: matching quote pairs for reading (same positions); neverQuote:
  //! characters that never open quoting, even when listed in openQuotes; conversion: only 0
  //! (bytes pass unchanged) is used.
  explicit XTextFile(char separator = '\t', const char* openQuotes = "", const char* closeQuotes = "",
                     const char* neverQuote = "", int32_t conversion = 0);

  //! XFile::Open, and back to the start of a line with the line counter at 0.
  void Open(const XFileSpec& spec, int32_t mode, bool buffered = false) override;
  //! Opens buffered for reading.
  void OpenForReading(const XFileSpec& spec) { Open(spec, kModeRead, true); }

  //! Writes the separator (unless at the start of a line), then the bytes of text unchanged.
  void WriteField(const XString& text);
  //! Writes CR LF; the next field starts a new line.
  void EndLine();
  //! True before the first field of a line.
  bool AtLineStart() const { return atLineStart_; }

  //! Reads the next token up to one of delimiters (consumed). False at the end of the file,
  //! or when a CR or LF comes first (left unread, returned in end). Quoted parts keep
  //! delimiters; quotes are removed. end: the last byte read.
  bool ReadToken(const char* delimiters, XString& text, char& end);
  //! Reads up to a CR or LF, which is left unread.
  void SkipToEndOfLine();
  //! Consumes a run of CR, LF and CR LF, counting one line per break.
  void SkipLineBreaks();
  //! The next byte without consuming it; false at the end of the file.
  bool PeekChar(char& c);
  //! Line breaks passed while reading.
  int32_t LineNumber() const { return lineNumber_; }
  //! The separator (as set, or as learnt by the first token).
  char Separator() const { return separator_; }

 private:
  bool IsOpeningQuote(char c, char& closing) const;

  char separator_;
  XString openQuotes_;
  XString closeQuotes_;
  XString neverQuote_;
  bool atLineStart_ = true;
  int32_t lineNumber_ = 0;
};
