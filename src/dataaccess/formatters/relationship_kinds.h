#pragma once

#include <map>

#include "foundation/x_string.h"

//! Classifies a contact's relationship text as "Family", "Health", "Emergency" or
//! "Contact" through a fixed word table.
class RelationshipKinds {
 public:
  //! Builds the word table.
  RelationshipKinds();

  //! Upper-cases text, removes "'S", every character 32-64, 91-96 and 123-126 and
  //! every "STEP", and looks the rest up exactly. Not found (the empty text among
  //! them): "Contact".
  XString Kind(const XString& text) const;

 private:
  std::map<XString, XString> words_;
};
