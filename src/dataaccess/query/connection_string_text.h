#pragma once

#include <initializer_list>
#include <string_view>

// Small helpers for taking apart the connection strings ConnectionStringBuilder writes.
namespace connection_string_text {

//! True when text starts with prefix.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

//! True when text ends with suffix.
inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

//! Cuts "<marker><value>" off the front of rest when rest starts with marker; the value
//! runs up to the first occurrence of any of the following markers (or to the end).
//! False, with rest unchanged, when rest does not start with marker.
inline bool TakeValue(std::string_view* rest, std::string_view marker,
                      std::initializer_list<std::string_view> next, std::string_view* value) {
  if (!StartsWith(*rest, marker)) return false;
  std::string_view body = rest->substr(marker.size());
  size_t end = body.size();
  for (std::string_view candidate : next) {
    const size_t at = body.find(candidate);
    if (at != std::string_view::npos && at < end) end = at;
  }
  *value = body.substr(0, end);
  *rest = body.substr(end);
  return true;
}

}  // namespace connection_string_text
