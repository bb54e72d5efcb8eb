#pragma once

#include <QByteArray>
#include <QString>

//! The password encoding shared with the front end: every byte of the password is
//! written as two characters of a 16-character alphabet, high four bits first.
class PasswordCodec {
 public:
  //! The alphabet; a character's position is its four-bit value.
  static constexpr const char kAlphabet[] = "0123456789ABCDEF";

  //! Decodes an encoded password. Characters are taken in pairs; one that is not in
  //! the alphabet counts as 3, and a last unpaired character is ignored. The decoded
  //! bytes are read as UTF-8. Empty input gives the empty text.
  static QString Decode(const QString& encoded);
  //! Encodes the UTF-8 bytes of a password; Decode(Encode(p)) == p.
  static QString Encode(const QString& plain);
};
