/*
 * Stores result rows as a compact byte stream in large blocks and rebuilds OdbcValue rows from it.
 * Append sizes a row with PackedSize, takes that space from Reserve, and writes a 32-bit column
 * count. Each value then gets a 16-bit kind followed by the payload PayloadOf chooses for that
 * kind. Unpack walks the same layout with Get. Row start pointers stay valid because each block is
 * its own heap array, which does not move when blocks_ grows.
 */
#include "dataaccess/recordset/packed_rows.h"

#include <cstring>

namespace {

// What follows the kind byte of a value.
enum class Payload { kNone, kText, kReal, kInteger };

// Append and Unpack both branch on this, so moving a kind to another group changes how both write
// and read it.
Payload PayloadOf(OdbcValue::Kind kind) {
  switch (kind) {
    case OdbcValue::VT_EMPTY:
    case OdbcValue::VT_NULL:
      return Payload::kNone;
    case OdbcValue::VT_BSTR:
    case OdbcValue::VT_DECIMAL:
      return Payload::kText;
    case OdbcValue::VT_R4:
    case OdbcValue::VT_R8:
    case OdbcValue::VT_DATE:
      return Payload::kReal;
    default:
      return Payload::kInteger;  // the integer kinds, VT_BOOL and VT_CY
  }
}

// Must match what Append writes: a NULL, an integer and the text "abc" take 2, 10 and 2+4+3 bytes,
// which makes a 25-byte row with the 4-byte count.
size_t PackedSize(const OdbcValue& value) {
  switch (PayloadOf(value.GetKind())) {
    case Payload::kNone:
      return 2;
    case Payload::kText:
      return 2 + sizeof(int32_t) + static_cast<size_t>(value.TextValue().Length());
    default:
      return 2 + 8;
  }
}

// Values land at arbitrary byte offsets, so they are copied with memcpy rather than stored through
// typed pointers that could be misaligned.
template <typename T>
char* Put(char* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

template <typename T>
const char* Get(const char* at, T* value) {
  std::memcpy(value, at, sizeof *value);
  return at + sizeof *value;
}

}  // namespace

char* PackedRows::Reserve(size_t bytes) {
  // used_ starts at kBlockSize, so the first call always allocates, and a row never spans two
  // blocks.
  if (used_ + bytes > kBlockSize || blocks_.empty()) {
    // A row longer than a block gets a block of its own size. Blocks are left uninitialised:
    // every byte is written before it is read, and most results fill little of their first.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes > kBlockSize ? bytes : kBlockSize));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  used_ += bytes;
  // An oversized block is marked full so that the next row starts a new block.
  if (bytes > kBlockSize) used_ = kBlockSize;
  return at;
}

void PackedRows::Append(const std::vector<OdbcValue>& row) {
  size_t bytes = sizeof(int32_t);
  for (const OdbcValue& value : row) bytes += PackedSize(value);
  char* at = Reserve(bytes);
  rows_.push_back(at);
  at = Put(at, static_cast<int32_t>(row.size()));
  for (const OdbcValue& value : row) {
    at = Put(at, static_cast<uint16_t>(value.GetKind()));
    switch (PayloadOf(value.GetKind())) {
      case Payload::kNone:
        break;
      case Payload::kText: {
        const XString& text = value.TextValue();
        at = Put(at, text.Length());
        std::memcpy(at, text.CStr(), static_cast<size_t>(text.Length()));
        at += text.Length();
        break;
      }
      case Payload::kReal:
        at = Put(at, value.RealValue());
        break;
      case Payload::kInteger:
        at = Put(at, value.IntegerValue());
        break;
    }
  }
}

void PackedRows::Unpack(int32_t index, std::vector<OdbcValue>* row) const {
  const char* at = rows_[static_cast<size_t>(index)];
  int32_t count = 0;
  at = Get(at, &count);
  row->resize(static_cast<size_t>(count));
  for (OdbcValue& value : *row) {
    uint16_t stored = 0;
    at = Get(at, &stored);
    const auto kind = static_cast<OdbcValue::Kind>(stored);
    switch (PayloadOf(kind)) {
      case Payload::kNone:
        // VT_EMPTY has no factory, so the default constructor restores it.
        value = kind == OdbcValue::VT_NULL ? OdbcValue::Null() : OdbcValue();
        break;
      case Payload::kText: {
        int32_t length = 0;
        at = Get(at, &length);
        const XString text(at, length);
        at += length;
        value = kind == OdbcValue::VT_DECIMAL ? OdbcValue::Decimal(text) : OdbcValue::Text(text);
        break;
      }
      case Payload::kReal: {
        double real = 0;
        at = Get(at, &real);
        value = OdbcValue::Real(kind, real);
        break;
      }
      case Payload::kInteger: {
        int64_t integer = 0;
        at = Get(at, &integer);
        value = OdbcValue::Integer(kind, integer);
        break;
      }
    }
  }
}
