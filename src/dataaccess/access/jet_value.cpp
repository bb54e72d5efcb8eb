#include "dataaccess/access/jet_value.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Collects UTF-16 units and writes them as UTF-8, pairing surrogates.
class Utf16Sink {
 public:
  void Put(uint16_t unit) {
    if (high_ != 0) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        AppendUtf8(0x10000 + ((static_cast<uint32_t>(high_) - 0xD800) << 10) + (unit - 0xDC00), &out_);
        high_ = 0;
        return;
      }
      AppendUtf8(0xFFFD, &out_);
      high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(0xFFFD, &out_);
    } else {
      AppendUtf8(unit, &out_);
    }
  }
  std::string Take() {
    if (high_ != 0) AppendUtf8(0xFFFD, &out_);
    high_ = 0;
    return std::move(out_);
  }

 private:
  std::string out_;
  uint16_t high_ = 0;
};

// Days from 1 January 1970 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

// Places a decimal point scale digits from the right of digits (a plain number text).
std::string WithScale(std::string digits, int scale, bool negative) {
  if (scale > 0) {
    const size_t places = static_cast<size_t>(scale);
    if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
    digits = digits.substr(0, digits.size() - places) + '.' + digits.substr(digits.size() - places);
  }
  bool zero = true;
  for (char c : digits) zero = zero && (c == '0' || c == '.');
  return (negative && !zero ? "-" : "") + digits;
}

}  // namespace

std::string JetValue::Text(const uint8_t* data, size_t size) {
  Utf16Sink sink;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    bool compressed = true;
    for (size_t i = 2; i < size;) {
      if (data[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        sink.Put(data[i]);
        ++i;
      } else if (i + 1 < size) {
        sink.Put(static_cast<uint16_t>(data[i] | data[i + 1] << 8));
        i += 2;
      } else {
        break;
      }
    }
    return sink.Take();
  }
  for (size_t i = 0; i + 1 < size; i += 2) sink.Put(static_cast<uint16_t>(data[i] | data[i + 1] << 8));
  return sink.Take();
}

std::optional<std::string> JetValue::DateTime(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return std::nullopt;
  const double whole = std::trunc(value);
  int64_t days = static_cast<int64_t>(whole);
  int64_t seconds = std::llround(std::fabs(value - whole) * 86400.0);
  if (seconds >= 86400) {
    // Rounded up to midnight: the time of day runs forward, so it is the next day.
    seconds -= 86400;
    ++days;
  }
  int64_t y = 0, m = 0, d = 0;
  CivilFromDays(days + DaysFromCivil(1899, 12, 30), &y, &m, &d);
  if (y < 100 || y > 9999) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(y), static_cast<int>(m),
                static_cast<int>(d), static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  return std::string(text);
}

std::string JetValue::Money(int64_t scaled) {
  const bool negative = scaled < 0;
  // The magnitude as unsigned, so the most negative amount has one too.
  const uint64_t magnitude = negative ? ~static_cast<uint64_t>(scaled) + 1 : static_cast<uint64_t>(scaled);
  return WithScale(std::to_string(magnitude), 4, negative);
}

std::string JetValue::Numeric(const uint8_t* data, int scale) {
  // Most significant word first; each word little-endian.
  std::array<uint32_t, 4> words{};
  for (size_t w = 0; w < 4; ++w) {
    const uint8_t* p = data + 1 + 4 * w;
    words[w] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  std::string digits;
  for (;;) {
    bool zero = true;
    uint64_t remainder = 0;
    for (uint32_t& word : words) {
      const uint64_t current = remainder << 32 | word;
      word = static_cast<uint32_t>(current / 10);
      remainder = current % 10;
      zero = zero && word == 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
    if (zero) break;
  }
  return WithScale(digits, scale < 0 ? 0 : scale, (data[0] & 0x80) != 0);
}

std::string JetValue::Guid(const uint8_t* g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                g[3], g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14],
                g[15]);
  return std::string(text);
}
