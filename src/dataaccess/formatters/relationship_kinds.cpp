/*
 * Holds a fixed upper-case word table that maps relationship words to a kind, built once per
 * object; Kind reduces a text to a bare key before looking it up.
 */
#include "dataaccess/formatters/relationship_kinds.h"

RelationshipKinds::RelationshipKinds() {
  for (const char* word : {"MOTHER", "MOM", "FATHER", "DAD", "BROTHER", "SISTER", "AUNT", "UNCLE",
                           "GRANDMOTHER", "GRANDMA", "GRANDFATHER", "GRANDPA", "PARTNER"}) {
    words_[XString(word)] = "Family";
  }
  for (const char* word : {"DOCTOR", "DENTIST", "DR"}) words_[XString(word)] = "Health";
  for (const char* word : {"EMERGENCY", "GUARDIAN"}) words_[XString(word)] = "Emergency";
}

// The order matters: "'S" is removed before the apostrophe is stripped. So "Step-Mother's" becomes
// "STEP-MOTHER", then "STEPMOTHER" once the character ranges are removed, then "MOTHER" once
// "STEP" is removed, which is Family.
XString RelationshipKinds::Kind(const XString& text) const {
  XString key = text;
  key.ToUpper();
  key.RemoveText("'S");
  key.RemoveRange(32, 64);
  key.RemoveRange(91, 96);
  key.RemoveRange(123, 126);
  key.RemoveText("STEP");
  const auto found = words_.find(key);
  return found == words_.end() ? XString("Contact") : found->second;
}
