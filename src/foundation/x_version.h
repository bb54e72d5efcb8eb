#pragma once

#include <cstdint>

#include "foundation/x_string.h"

//! A version number packed in 32 bits: major (5 bits), minor (5), revision (6), build (16).
class XVersion {
 public:
  //! Version 0.0.0.0.
  XVersion() = default;
  //! From the packed value.
  explicit XVersion(uint32_t packed) : packed_(packed) {}
  //! From text "major.minor.revision.build" (missing parts 0; parts wider than their bits lose high bits).
  explicit XVersion(const XString& text) { Parse(text); }

  //! Reads "major.minor.revision.build"; each part is its leading decimal number, missing parts 0.
  void Parse(const XString& text);
  //! The first `parts` parts (clamped to 1-4) joined by ".".
  XString Format(int parts) const;

  uint32_t Packed() const { return packed_; }
  int Major() const { return static_cast<int>(packed_ >> 27); }
  int Minor() const { return static_cast<int>((packed_ >> 22) & 0x1F); }
  int Revision() const { return static_cast<int>((packed_ >> 16) & 0x3F); }
  int Build() const { return static_cast<int>(packed_ & 0xFFFF); }

  bool operator==(const XVersion& other) const { return packed_ == other.packed_; }
  bool operator<(const XVersion& other) const { return packed_ < other.packed_; }

 private:
  uint32_t packed_ = 0;
};
